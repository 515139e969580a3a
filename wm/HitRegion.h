#pragma once

#include <cstdint>

namespace fex {

// What part of the front window lies under the pointer. The numbers are fixed:
// the drag modes reuse 2 to 9 and 11.
inline constexpr int16_t HIT_NONE = 1;
inline constexpr int16_t HIT_LEFT = 2;
inline constexpr int16_t HIT_RIGHT = 3;
inline constexpr int16_t HIT_TOP = 4;
inline constexpr int16_t HIT_BOTTOM = 5;
inline constexpr int16_t HIT_TOP_LEFT = 6;
inline constexpr int16_t HIT_TOP_RIGHT = 7;
inline constexpr int16_t HIT_BOTTOM_LEFT = 8;
inline constexpr int16_t HIT_BOTTOM_RIGHT = 9;
inline constexpr int16_t HIT_TITLE = 11;
inline constexpr int16_t HIT_MAX_BUTTON = 13;
inline constexpr int16_t HIT_MIN_BUTTON = 14;
inline constexpr int16_t HIT_CLIENT = 15;

}  // namespace fex
