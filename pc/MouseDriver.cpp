#include "pc/MouseDriver.h"

#include <algorithm>
#include <string_view>

#include "pc/PointerRows.h"

namespace fex {

namespace {

// The driver's own pointer, used until the kit installs a shape.
constexpr PointerRows kArrowPicture = {
    "#...............",  //
    "##..............",  //
    "#o#.............",  //
    "#oo#............",  //
    "#ooo#...........",  //
    "#oooo#..........",  //
    "#ooooo#.........",  //
    "#oooooo#........",  //
    "#ooooooo#.......",  //
    "#oooo#####......",  //
    "#oo#oo#.........",  //
    "#o#.#oo#........",  //
    "##..#oo#........",  //
    "#....#oo#.......",  //
    ".....#oo#.......",  //
    "......##........",  //
};

constexpr std::array<uint8_t, 64> kArrowShape = PointerShapeOf(kArrowPicture);

uint16_t MaskRow(const std::array<uint8_t, 64>& shape, int offset, int row) {
  return static_cast<uint16_t>(shape[offset + 2 * row] | (shape[offset + 2 * row + 1] << 8));
}

}  // namespace

void MouseDriver::Report(int16_t driverX, int16_t driverY, bool leftDown) {
  x_ = std::clamp<int16_t>(driverX, 0, kRangeX - 1);
  y_ = std::clamp<int16_t>(driverY, 0, kRangeY - 1);
  left_ = leftDown;
}

void MouseDriver::Reset() {
  // The range is always the whole screen, so only the shape and hot spot change.
  shape_ = kArrowShape;
  hotX_ = 0;
  hotY_ = 0;
}

void MouseDriver::SetShape(int16_t hotX, int16_t hotY, std::span<const uint8_t, 64> shape) {
  std::copy(shape.begin(), shape.end(), shape_.begin());
  hotX_ = hotX;
  hotY_ = hotY;
}

void MouseDriver::Composite(std::span<const uint8_t, kLayerBytes> screen,
                            std::span<uint8_t, kLayerBytes> out) const {
  std::copy(screen.begin(), screen.end(), out.begin());
  DrawOver(out);
}

MouseDriver::Rows MouseDriver::PointerRows() const {
  if (!visible_) {
    return {0, -1};
  }
  const int top = y_ - hotY_;
  return {std::max(top, 0), std::min(top + 15, kLayerHeight - 1)};
}

void MouseDriver::DrawOver(std::span<uint8_t, kLayerBytes> out) const {
  if (!visible_) {
    return;
  }
  // The driver keeps x in half pixels, the hot spot included.
  const int left = x_ / 2 - hotX_ / 2;
  const int top = y_ - hotY_;
  for (int row = 0; row < 16; ++row) {
    const int y = top + row;
    if (y < 0 || y >= kLayerHeight) {
      continue;
    }
    const uint16_t screenMask = MaskRow(shape_, 0, row);
    const uint16_t cursorMask = MaskRow(shape_, 32, row);
    for (int column = 0; column < 16; ++column) {
      const int x = left + column;
      if (x < 0 || x >= kLayerWidth) {
        continue;
      }
      const uint16_t bit = static_cast<uint16_t>(0x8000u >> column);
      uint8_t& pixel = out[static_cast<std::size_t>(y) * kLayerWidth + x];
      if ((screenMask & bit) == 0) {
        pixel = 0;
      }
      if ((cursorMask & bit) != 0) {
        pixel = static_cast<uint8_t>(pixel ^ 0x0F);
      }
    }
  }
}

}  // namespace fex
