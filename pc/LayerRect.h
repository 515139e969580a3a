#pragma once

#include <algorithm>
#include <cstdint>

#include "pc/LayerGeometry.h"

namespace fex {

// A rectangle of a layer, both ends included; empty when x1 > x2 or y1 > y2.
// The kit keeps one a layer for what was written to it (its damage), so the
// composition redraws and the display compares only what changed. One
// bounding rectangle, not a list: a pass changes one or two places, and the
// bookkeeping of a list cost more than the bytes it would spare.
struct LayerRect {
  int16_t x1 = 0;
  int16_t y1 = 0;
  int16_t x2 = -1;
  int16_t y2 = -1;

  // The part of x1..x2, y1..y2 (in int, so frames far off the layer cannot
  // wrap) that lies on the layer.
  static constexpr LayerRect OnLayer(int x1, int y1, int x2, int y2) {
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, kLayerWidth - 1);
    y2 = std::min(y2, kLayerHeight - 1);
    if (x1 > x2 || y1 > y2) {
      return {};
    }
    return {static_cast<int16_t>(x1), static_cast<int16_t>(y1), static_cast<int16_t>(x2),
            static_cast<int16_t>(y2)};
  }
  static constexpr LayerRect Whole() { return {0, 0, kLayerWidth - 1, kLayerHeight - 1}; }

  constexpr bool Empty() const { return x1 > x2 || y1 > y2; }
  // The smallest rectangle holding both.
  constexpr LayerRect Join(const LayerRect& other) const {
    if (other.Empty()) {
      return *this;
    }
    if (Empty()) {
      return other;
    }
    return {std::min(x1, other.x1), std::min(y1, other.y1), std::max(x2, other.x2),
            std::max(y2, other.y2)};
  }
  constexpr LayerRect Meet(const LayerRect& other) const {
    const LayerRect both{std::max(x1, other.x1), std::max(y1, other.y1), std::min(x2, other.x2),
                         std::min(y2, other.y2)};
    return both.Empty() ? LayerRect{} : both;
  }
  // True for an empty inner one too.
  constexpr bool Holds(const LayerRect& inner) const {
    return inner.Empty() || (x1 <= inner.x1 && inner.x2 <= x2 && y1 <= inner.y1 && inner.y2 <= y2);
  }
  friend constexpr bool operator==(const LayerRect& a, const LayerRect& b) {
    return (a.Empty() && b.Empty()) ||
           (a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2);
  }
};

}  // namespace fex
