#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "pc/LayerGeometry.h"

namespace fex {

// The INT 33h mouse driver in the 256-colour mode. It counts 0 to 639 across
// (two units a screen pixel) and 0 to 199 down, keeps the pointer shape the kit
// installed, and draws the 16 x 16 pointer itself over the screen picture: the
// pointer is never part of the screen layer's bytes.
class MouseDriver {
 public:
  static constexpr int16_t kRangeX = 640;
  static constexpr int16_t kRangeY = 200;

  // A report from the hardware, in driver units; clamped to the range.
  void Report(int16_t driverX, int16_t driverY, bool leftDown);

  int16_t DriverX() const { return x_; }
  int16_t DriverY() const { return y_; }
  bool LeftDown() const { return left_; }

  // Function 0 / 1 / 2 / 9 as the kit uses them.
  void Reset();  // whole-screen range, the driver's own arrow, hot spot (0, 0)
  void Show() { visible_ = true; }
  void Hide() { visible_ = false; }
  // 32 bytes of screen mask, then 32 of cursor mask; hot spot in driver units.
  void SetShape(int16_t hotX, int16_t hotY, std::span<const uint8_t, 64> shape);

  bool Visible() const { return visible_; }
  const std::array<uint8_t, 64>& Shape() const { return shape_; }
  int16_t HotX() const { return hotX_; }  // driver units
  int16_t HotY() const { return hotY_; }

  // What the user sees: the screen picture with the pointer combined over it
  // (AND with the screen mask, then XOR with the cursor mask), when visible.
  void Composite(std::span<const uint8_t, kLayerBytes> screen,
                 std::span<uint8_t, kLayerBytes> out) const;
  // The pointer combined over a picture in place, when visible. It changes no
  // row outside PointerRows().
  void DrawOver(std::span<uint8_t, kLayerBytes> picture) const;
  // The screen rows the pointer covers, [first, last]; empty (first > last)
  // when it is hidden or wholly off the screen.
  struct Rows {
    int first;
    int last;
  };
  Rows PointerRows() const;
  // The screen columns it covers, the same way.
  struct Columns {
    int first;
    int last;
  };
  Columns PointerColumns() const;

 private:
  int16_t x_ = 0;
  int16_t y_ = 0;
  bool left_ = false;
  bool visible_ = false;
  std::array<uint8_t, 64> shape_{};
  int16_t hotX_ = 0;
  int16_t hotY_ = 0;
};

}  // namespace fex
