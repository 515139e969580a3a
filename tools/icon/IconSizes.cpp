/*
 * Scales a square icon of palette indices by a whole factor and centres it in a square of RGBA
 * pixels. PlaceIcon settles the factor and the margin, and IconAtSize walks the scaled pixels and
 * looks up the source pixel of each.
 */
#include "tools/icon/IconSizes.h"

#include "pc/Palette.h"

namespace fex {

IconPlacement PlaceIcon(int cutSide, int size) {
  IconPlacement placement;
  if (size >= cutSide) {
    placement.enlarge = size / cutSide;
    placement.side = cutSide * placement.enlarge;
  } else {
    // Rounded up so the result fits: 48 to 32 gives (48 + 31) / 32 = 2, side 24, offset 4.
    placement.reduce = (cutSide + size - 1) / size;
    placement.side = cutSide / placement.reduce;
  }
  placement.offset = (size - placement.side) / 2;
  return placement;
}

std::vector<uint8_t> IconAtSize(std::span<const uint8_t> icon, int cutSide, int size) {
  const IconPlacement placement = PlaceIcon(cutSide, size);
  const auto& palette = DefaultVgaPalette();
  std::vector<uint8_t> rgba(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4, 0);
  // The source pixel under position i of the scaled icon, along either axis.
  const auto source = [&](int i) {
    // At least one factor is 1. From 48 to 16, reduce is 3 and position 15 takes source pixel 46.
    return i / placement.enlarge * placement.reduce + (placement.reduce - 1) / 2;
  };
  for (int y = 0; y < placement.side; ++y) {
    for (int x = 0; x < placement.side; ++x) {
      const Rgb colour = palette[icon[static_cast<std::size_t>(source(y) * cutSide + source(x))]];
      uint8_t* pixel = &rgba[(static_cast<std::size_t>(y + placement.offset) * size +
                              static_cast<std::size_t>(x + placement.offset)) *
                             4];
      pixel[0] = colour.r;
      pixel[1] = colour.g;
      pixel[2] = colour.b;
      pixel[3] = 255;
    }
  }
  return rgba;
}

}  // namespace fex
