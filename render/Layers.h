#pragma once

#include <cstdint>

namespace fex {

// The layers the desktop is composed in.
inline constexpr int16_t SCREEN_LAYER = 0;     // what the user sees
inline constexpr int16_t FRAME_LAYER = 1;      // the frame being composed
inline constexpr int16_t BACKDROP_LAYER = 2;   // wallpaper and every window behind the front one
inline constexpr int16_t WALLPAPER_LAYER = 3;  // the plain background, colour 150
inline constexpr int16_t LAYER_COUNT = 33;     // off-screen layers asked of the kit

}  // namespace fex
