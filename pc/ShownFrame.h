#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "pc/LayerGeometry.h"
#include "pc/LayerRect.h"
#include "pc/MouseDriver.h"

namespace fex {

// The picture on the display, as last shown: the screen with the pointer over
// it. A host shows a new frame only when the picture it would show differs
// from this one, so a desktop where nothing moves costs no presentation.
class ShownFrame {
 public:
  // Composes the picture that would be shown now (the pointer drawn when
  // `pointerDrawn` and the driver shows it). `changed` holds every byte of the
  // screen written since the last Update (the kit's presents joined), so only
  // that rectangle and, when the pointer changed, its rows now and as last
  // shown are compared. True when the picture differs from the one last
  // shown, or the display lost it (Forget): it is then the shown one, and the
  // changed rows and columns below say where it differs.
  bool Update(std::span<const uint8_t, kLayerBytes> screen, LayerRect changed,
              const MouseDriver& mouse, bool pointerDrawn);
  // The display lost what it showed (exposed, resized, restored): the next
  // Update shows the whole picture.
  void Forget() { forgotten_ = true; }

  const std::array<uint8_t, kLayerBytes>& Picture() const { return shown_; }
  int FirstChangedRow() const { return firstChanged_; }
  int LastChangedRow() const { return lastChanged_; }
  // Every pixel that changed lies in these columns of those rows.
  int FirstChangedColumn() const { return firstColumn_; }
  int LastChangedColumn() const { return lastColumn_; }

 private:
  std::array<uint8_t, kLayerBytes> shown_{};
  std::array<uint8_t, kLayerBytes> next_{};
  bool forgotten_ = true;
  // The pointer as shown_ has it: the driver then (its place, shape and
  // visibility are what count) and its rows, empty when it was not drawn.
  MouseDriver shownMouse_;
  MouseDriver::Rows shownPointer_{0, -1};
  int firstChanged_ = 0;
  int lastChanged_ = kLayerHeight - 1;
  int firstColumn_ = 0;
  int lastColumn_ = kLayerWidth - 1;
};

}  // namespace fex
