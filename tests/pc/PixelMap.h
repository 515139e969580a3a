#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <utility>
#include <vector>

#include "pc/LayerGeometry.h"

namespace fex::test {

// A layer's pixels that differ from the background, keyed by (x, y): a small
// picture a test can write out literally and compare as a whole.
using PixelMap = std::map<std::pair<int, int>, int>;

inline PixelMap PixelsOtherThan(std::span<const uint8_t> layer, uint8_t background = 0) {
  PixelMap pixels;
  for (std::size_t i = 0; i < layer.size(); ++i) {
    if (layer[i] != background) {
      pixels[{static_cast<int>(i % kLayerWidth), static_cast<int>(i / kLayerWidth)}] = layer[i];
    }
  }
  return pixels;
}

// Every listed pixel in one colour.
inline PixelMap InColour(const std::vector<std::pair<int, int>>& points, int colour) {
  PixelMap pixels;
  for (const auto& point : points) {
    pixels[point] = colour;
  }
  return pixels;
}

}  // namespace fex::test
