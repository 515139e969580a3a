#pragma once

// The graphics and input kit: the VGA 320 x 200 x 256 screen, 33 off-screen
// layers in expanded memory, clipped drawing primitives, an unclipped box fill,
// whole-layer copies, sprites, the retrace wait and the INT 33h mouse calls.
// All numbers are signed 16-bit as the shell passes them. The clipping
// rectangle is the whole layer for the whole run.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/ExpandedMemory.h"
#include "platform/Host.h"
#include "platform/LayerGeometry.h"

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

  // Unclipped in the original; here clipped to the layer all the same (and an
  // assertion in debug builds), so no caller can write outside a layer.
  void FillBox(int16_t layer, int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour);
  void CopyLayer(int16_t source, int16_t destination);
  void DrawLine(int16_t layer, int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour);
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
  bool Initialised() const { return initialised_; }
  bool InGraphicsMode() const { return graphics_; }
  Host& host() { return host_; }

 private:
  std::span<uint8_t> Writable(int16_t layer);
  void PresentScreen();

  Host& host_;
  ExpandedMemory ems_;
  // Aligned like the off-screen layers, for the same reason (ExpandedMemory.h).
  alignas(4096) std::array<uint8_t, kLayerBytes> screen_{};
  std::array<std::span<uint8_t>, kMaxOffscreenLayers + 1> layers_{};
  int16_t layerCount_ = 0;
  bool initialised_ = false;
  bool graphics_ = false;
  bool mouseFound_ = false;
  bool solidPut_ = false;
};

}  // namespace fex
