#pragma once

#include <cstdint>

namespace fex {

// The mouse interaction under way with the front window. The moves and resizes
// share their numbers with the hit regions that start them.
enum class DragMode : int16_t {
  DRAG_NONE = 0,
  DRAG_LEFT = 2,
  DRAG_RIGHT = 3,
  DRAG_TOP = 4,
  DRAG_BOTTOM = 5,
  DRAG_TOP_LEFT = 6,
  DRAG_TOP_RIGHT = 7,
  DRAG_BOTTOM_LEFT = 8,
  DRAG_BOTTOM_RIGHT = 9,
  DRAG_MOVE = 11,
  DRAG_MAX_BUTTON = 13,
  DRAG_RESTORE_BUTTON = 14,
  DRAG_MIN_BUTTON = 15,
};
using enum DragMode;

}  // namespace fex
