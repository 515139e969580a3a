#include "pc/MouseDriver.h"

#include <algorithm>
#include <cstring>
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

// For each byte of a mask, its eight bits as eight bytes, the leftmost pixel
// (the high bit) first: 0xFF where the bit is set, 0 where not.
using SpreadBits = std::array<uint8_t, 8>;
constexpr std::array<SpreadBits, 256> kSpread = [] {
  std::array<SpreadBits, 256> table{};
  for (int bits = 0; bits < 256; ++bits) {
    for (int pixel = 0; pixel < 8; ++pixel) {
      table[static_cast<std::size_t>(bits)][static_cast<std::size_t>(pixel)] =
          (bits >> (7 - pixel)) & 1 ? 0xFF : 0x00;
    }
  }
  return table;
}();

uint64_t Spread(uint8_t bits) {
  uint64_t bytes = 0;
  std::memcpy(&bytes, kSpread[bits].data(), sizeof bytes);
  return bytes;
}

// Eight pixels ANDed with the screen mask's bits and XORed with 0x0F where
// the cursor mask's are set, as one 64-bit word: bytewise, so the same in
// either byte order.
void CombineEight(uint8_t* pixels, uint8_t screenBits, uint8_t cursorBits) {
  uint64_t eight = 0;
  std::memcpy(&eight, pixels, sizeof eight);
  eight = (eight & Spread(screenBits)) ^ (Spread(cursorBits) & 0x0F0F0F0F0F0F0F0FULL);
  std::memcpy(pixels, &eight, sizeof eight);
}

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

MouseDriver::Columns MouseDriver::PointerColumns() const {
  if (!visible_) {
    return {0, -1};
  }
  const int left = x_ / 2 - hotX_ / 2;
  return {std::max(left, 0), std::min(left + 15, kLayerWidth - 1)};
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
    if (screenMask == 0xFFFF && cursorMask == 0) {
      continue;  // a row the pointer leaves as it is
    }
    const std::size_t rowStart = static_cast<std::size_t>(y) * kLayerWidth;
    if (left >= 0 && left + 15 < kLayerWidth) {
      // Unclipped: the mask words' high bytes hold the left eight pixels.
      const auto at = static_cast<std::size_t>(row);
      CombineEight(&out[rowStart + static_cast<std::size_t>(left)], shape_[2 * at + 1],
                   shape_[32 + 2 * at + 1]);
      CombineEight(&out[rowStart + static_cast<std::size_t>(left) + 8], shape_[2 * at],
                   shape_[32 + 2 * at]);
      continue;
    }
    // Clipped once a row; then each pixel ANDed with 0 or 0xFF and XORed
    // with 0 or 0x0F, without a branch.
    const int firstColumn = std::max(0, -left);
    const int lastColumn = std::min(15, kLayerWidth - 1 - left);
    for (int column = firstColumn; column <= lastColumn; ++column) {
      const unsigned shift = 15u - static_cast<unsigned>(column);
      const auto keep = static_cast<uint8_t>(0u - ((screenMask >> shift) & 1u));
      const auto flip = static_cast<uint8_t>(((cursorMask >> shift) & 1u) * 0x0Fu);
      uint8_t& pixel = out[rowStart + static_cast<std::size_t>(left + column)];
      pixel = static_cast<uint8_t>((pixel & keep) ^ flip);
    }
  }
}

}  // namespace fex
