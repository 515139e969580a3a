#pragma once

#include <cstddef>
#include <cstdint>

namespace fex {

// Every layer, the screen included, is 320 x 200 one-byte palette indices,
// pixel (x, y) at offset y * 320 + x.
inline constexpr int kLayerWidth = 320;
inline constexpr int kLayerHeight = 200;
inline constexpr std::size_t kLayerBytes = kLayerWidth * kLayerHeight;

// Layer 0 is the VGA screen; 1 to 33 live in expanded memory.
inline constexpr int16_t kScreenLayer = 0;
inline constexpr int16_t kMaxOffscreenLayers = 33;

}  // namespace fex
