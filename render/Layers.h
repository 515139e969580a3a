#pragma once

#include <cstdint>

#include "pc/LayerGeometry.h"
#include "tables/Tables.h"

namespace fex {

// The layers the desktop is composed in.
inline constexpr int16_t SCREEN_LAYER = kScreenLayer;  // what the user sees
inline constexpr int16_t FRAME_LAYER = 1;              // the frame being composed
inline constexpr int16_t BACKDROP_LAYER = 2;   // wallpaper and every window behind the front one
inline constexpr int16_t WALLPAPER_LAYER = 3;  // the plain background, colour 150
// Off-screen layers asked of the kit: up to the last window's content layer.
inline constexpr int16_t LAYER_COUNT = LayerOfWindow(MAX_WINDOWS);
static_assert(LAYER_COUNT <= kMaxOffscreenLayers);

}  // namespace fex
