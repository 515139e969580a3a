#pragma once

#include <cstdint>

namespace fex {

// The mouse interaction under way with the front window.
inline constexpr int16_t DRAG_NONE = 0;
inline constexpr int16_t DRAG_LEFT = 2;
inline constexpr int16_t DRAG_RIGHT = 3;
inline constexpr int16_t DRAG_TOP = 4;
inline constexpr int16_t DRAG_BOTTOM = 5;
inline constexpr int16_t DRAG_TOP_LEFT = 6;
inline constexpr int16_t DRAG_TOP_RIGHT = 7;
inline constexpr int16_t DRAG_BOTTOM_LEFT = 8;
inline constexpr int16_t DRAG_BOTTOM_RIGHT = 9;
inline constexpr int16_t DRAG_MOVE = 11;
inline constexpr int16_t DRAG_MAX_BUTTON = 13;
inline constexpr int16_t DRAG_RESTORE_BUTTON = 14;
inline constexpr int16_t DRAG_MIN_BUTTON = 15;

}  // namespace fex
