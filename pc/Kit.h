#pragma once

// The graphics and input kit: the VGA 320 x 200 x 256 screen, 33 off-screen
// layers in expanded memory, clipped drawing primitives, an unclipped box fill,
// whole-layer copies, sprites, the retrace wait and the INT 33h mouse calls.
// All numbers are signed 16-bit as the shell passes them. The clipping
// rectangle is the whole layer for the whole run. Every layer keeps the
// rectangle written to it since its damage was last cleared.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "pc/ExpandedMemory.h"
#include "pc/Host.h"
#include "pc/KitState.h"
#include "pc/LayerGeometry.h"
#include "pc/LayerRect.h"

namespace fex {

// InitLayers results.
inline constexpr int16_t KIT_READY = 0;
inline constexpr int16_t KIT_NO_386 = 1;
inline constexpr int16_t KIT_NO_EMM = 2;
inline constexpr int16_t KIT_LOW_EMS = 3;
inline constexpr int16_t KIT_ALREADY_INITIALISED = 4;

class Kit {
 public:
  explicit Kit(Host& host);
  ~Kit();
  Kit(const Kit&) = delete;
  Kit& operator=(const Kit&) = delete;

  // Checks the processor, the memory manager and its free pages, allocates the
  // layers (four pages each, colour 0) and looks for the mouse driver.
  int16_t InitLayers(int16_t layers, int16_t soundSlots);
  int16_t MouseDetected() const;  // -1 when a driver answered during InitLayers
  // Releases the layers and the mouse; back to text mode when graphics was on.
  void CloseKit();
  void WaitRetrace(int16_t n);
  // Mode 13h with the default palette; false when the host has no display.
  bool EnterGraphicsMode();

  // The kit's unclipped fill: callers keep inside the layer. Clipped all the
  // same (and asserted on in debug builds), so no caller can write outside a layer.
  void FillBox(int16_t layer, int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour);
  void CopyLayer(int16_t source, int16_t destination);
  // The area of source onto the same place of destination (clipped to the
  // layer); onto the screen it presents, as CopyLayer does, even when empty.
  void CopyArea(int16_t source, int16_t destination, LayerRect area);
  // The area moved dx, dy along on its own layer, as if through a buffer;
  // what would land off the layer is left out.
  void MoveArea(int16_t layer, LayerRect area, int16_t dx, int16_t dy);
  // Most lines of a pass (about 300 at the start-up desktop) are frame rows and
  // columns wholly on an off-screen layer, and the call into the general,
  // clipped code cost about as much as drawing them. So that case is drawn
  // here, inline at the caller; everything else goes to DrawAnyLine.
  void DrawLine(int16_t layer, int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour) {
    if (layer >= 1 && layer <= layerCount_ && (x1 == x2 || y1 == y2) && OnLayer(x1, y1) &&
        OnLayer(x2, y2)) {
      uint8_t* const pixels = layers_[layer].data();
      const auto value = static_cast<uint8_t>(colour & 0xFF);
      if (y1 == y2) {
        const int left = x1 < x2 ? x1 : x2;
        const int count = (x1 < x2 ? x2 - x1 : x1 - x2) + 1;
        FillRow(pixels + y1 * kLayerWidth + left, value, static_cast<std::size_t>(count));
        Touch(layer, {static_cast<int16_t>(left), y1, static_cast<int16_t>(left + count - 1), y1});
      } else {
        const int top = y1 < y2 ? y1 : y2;
        const int bottom = y1 < y2 ? y2 : y1;
        Touch(layer, {x1, static_cast<int16_t>(top), x1, static_cast<int16_t>(bottom)});
        uint8_t* at = pixels + top * kLayerWidth + x1;
        for (int y = top; y <= bottom; ++y, at += kLayerWidth) {
          *at = value;
        }
      }
      return;
    }
    DrawAnyLine(layer, x1, y1, x2, y2, colour);
  }
  void PutPixel(int16_t layer, int16_t x, int16_t y, int16_t colour);
  // 8 x 8 code page 437 font; set pixels in the colour, the rest untouched.
  void PrintText(int16_t layer, std::string_view text, int16_t x, int16_t y, int16_t colour);

  // Sprite buffers: a 4-byte header (width, height as 16-bit words) and then
  // the pixels row by row. GetSprite reads the rectangle, both ends included.
  void GetSprite(int16_t layer, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                 std::span<uint16_t> buffer);
  void PutSprite(int16_t layer, int16_t x, int16_t y, std::span<const uint16_t> buffer);
  // From now on PutSprite copies colour 0 too (otherwise colour 0 is see-through).
  void SetSolidPut();
  bool SolidPut() const { return solidPut_; }

  void ResetMouse();
  void ShowPointer();
  void HidePointer();
  // hot x is in screen pixels; the driver gets 2 * hot x.
  void SetPointerShape(int16_t hotX, int16_t hotY, std::span<const uint8_t, 64> shape);
  int16_t MouseX() const;  // screen pixels, half the driver's x
  int16_t MouseY() const;
  int16_t MouseLeftButton() const;  // -1 while down

  // For tests and tools: a layer's bytes (empty before InitLayers / after CloseKit,
  // except the screen, which always exists).
  std::span<const uint8_t> LayerPixels(int16_t layer) const;
  // What was written to a layer since its damage was last cleared (the whole
  // layer after InitLayers). The composition clears what it has taken up.
  LayerRect Damage(int16_t layer) const;
  void ClearDamage(int16_t layer);
  bool Initialised() const { return initialised_; }
  bool InGraphicsMode() const { return graphics_; }

  // The kit's whole state, its layers sharing the pieces equal to earlier's.
  KitState State(const KitState* earlier = nullptr) const;
  // Puts a state back: layers allocated or released, graphics mode opened or
  // closed on the host as the state has them, the bytes, damage and settings;
  // then, in graphics mode, the whole screen is presented, since the host
  // shows what it last showed of some other picture. The layers need the
  // pages they had: a kit on the same kind of machine.
  void Restore(const KitState& state);

 private:
  static bool OnLayer(int x, int y) {
    return x >= 0 && x < kLayerWidth && y >= 0 && y < kLayerHeight;
  }
  // Sets a row of 1 to 320 bytes. Most rows filled are the 2- to 150-byte
  // rows of frames, where a library memset and its size dispatch cost more
  // than the stores, and a plain memset with the 320-byte bound in view is
  // expanded into `rep stosq`, which is slow to start. So: 32-byte chunks,
  // the last ending at the row's end (overlapping the one before), and two
  // overlapping 16-, 8- or 4-byte stores, or three single bytes, below 32.
  // Every __builtin_memset has a constant size and compiles to plain stores.
  static void FillRow(uint8_t* to, uint8_t value, std::size_t bytes) {
    if (bytes >= 32) {
      for (std::size_t at = 0; at + 32 < bytes; at += 32) {
        __builtin_memset(to + at, value, 32);
      }
      __builtin_memset(to + bytes - 32, value, 32);
    } else if (bytes >= 16) {
      __builtin_memset(to, value, 16);
      __builtin_memset(to + bytes - 16, value, 16);
    } else if (bytes >= 8) {
      __builtin_memset(to, value, 8);
      __builtin_memset(to + bytes - 8, value, 8);
    } else if (bytes >= 4) {
      __builtin_memset(to, value, 4);
      __builtin_memset(to + bytes - 4, value, 4);
    } else if (bytes > 0) {
      to[0] = value;
      to[bytes / 2] = value;
      to[bytes - 1] = value;
    }
  }
  std::span<uint8_t> Writable(int16_t layer);
  // Adds an area (on the layer) to the layer's damage; the screen's also
  // goes to the host with the next present.
  void Touch(int16_t layer, const LayerRect& area) {
    damage_[layer] = damage_[layer].Join(area);
    if (layer == kScreenLayer) {
      unpresented_ = unpresented_.Join(area);
    }
  }
  // DrawLine for any line, clipped to the layer.
  void DrawAnyLine(int16_t layer, int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour);
  void PresentScreen();

  Host& host_;
  ExpandedMemory ems_;
  // Aligned like the off-screen layers, for the same reason (ExpandedMemory.h).
  alignas(4096) std::array<uint8_t, kLayerBytes> screen_{};
  std::array<std::span<uint8_t>, kMaxOffscreenLayers + 1> layers_{};
  std::array<LayerRect, kMaxOffscreenLayers + 1> damage_{};
  LayerRect unpresented_{};  // the screen's rows written since the last present
  int16_t layerCount_ = 0;
  bool initialised_ = false;
  bool graphics_ = false;
  bool mouseFound_ = false;
  bool solidPut_ = false;
};

}  // namespace fex
