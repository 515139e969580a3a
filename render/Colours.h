#pragma once

#include <cstdint>

namespace fex {

// Palette indices of the default VGA palette that the desktop uses.
inline constexpr int16_t COLOUR_BLACK = 0;
inline constexpr int16_t COLOUR_BLUE = 1;
inline constexpr int16_t COLOUR_LIGHT_GREY = 7;
inline constexpr int16_t COLOUR_DARK_GREY = 8;
inline constexpr int16_t COLOUR_WHITE = 15;
inline constexpr int16_t COLOUR_WALLPAPER = 150;

}  // namespace fex
