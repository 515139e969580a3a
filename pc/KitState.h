#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "pc/LayerGeometry.h"
#include "pc/LayerRect.h"
#include "pc/SharedBytes.h"

namespace fex {

// Everything the kit holds, as a value: what Kit::State takes and
// Kit::Restore puts back. The layers' bytes are shared pieces, so a state
// taken against an earlier one holds only the pieces that changed since.
struct KitState {
  using LayerBytes = SharedBytes<kLayerBytes>;

  // The screen at 0, the off-screen layers 1..layerCount.
  std::array<LayerBytes, kMaxOffscreenLayers + 1> layers{};
  std::array<LayerRect, kMaxOffscreenLayers + 1> damage{};
  LayerRect unpresented{};
  int16_t layerCount = 0;
  bool initialised = false;
  bool graphics = false;
  bool mouseFound = false;
  bool solidPut = false;

  // The layer bytes this state made when it was taken (KitState's own
  // size aside).
  std::size_t OwnBytes() const {
    std::size_t bytes = 0;
    for (const LayerBytes& layer : layers) {
      bytes += layer.OwnBytes();
    }
    return bytes;
  }
};

}  // namespace fex
