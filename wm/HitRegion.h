#pragma once

// Which part of the front window's decoration lies under a point. The regions
// follow the painted frame (render/FrameGeometry.h): the sides and bands of the
// four-pixel border, corner zones that end at the resize marks, the title area,
// the two title buttons and the content area.

#include <cstdint>

#include "render/FrameGeometry.h"

namespace fex {

// The numbers are fixed: the drag modes reuse 2 to 9 and 11. 0 is no region
// at all: what PointerRegion and FaceRegion hold before any test.
enum class HitRegion : int16_t {
  HIT_NONE = 1,
  HIT_LEFT = 2,
  HIT_RIGHT = 3,
  HIT_TOP = 4,
  HIT_BOTTOM = 5,
  HIT_TOP_LEFT = 6,
  HIT_TOP_RIGHT = 7,
  HIT_BOTTOM_LEFT = 8,
  HIT_BOTTOM_RIGHT = 9,
  HIT_TITLE = 11,
  HIT_MAX_BUTTON = 13,
  HIT_MIN_BUTTON = 14,
  HIT_CLIENT = 15,
};
using enum HitRegion;

// The HitRegion of (x, y) for a window's content rectangle. Twelve tests in a
// fixed order; where regions overlap, the later test wins. HIT_NONE when none
// holds.
HitRegion HitRegionAt(int16_t x, int16_t y, const Content& content);

}  // namespace fex
