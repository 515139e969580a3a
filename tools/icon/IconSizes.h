#pragma once

// The icon at the icon theme's sizes. Each is the cut icon scaled by a whole
// factor, nearest neighbour, so its pixels stay sharp: enlarged by the largest
// factor that fits the size, or, for a size below the cut's, reduced by the
// smallest factor that fits (each pixel the middle one of its block), then
// centred on transparency.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace fex {

inline constexpr std::array<int, 6> kIconThemeSizes = {16, 32, 48, 64, 128, 256};

// Where the scaled icon lies in its square: `side` pixels across from
// `offset`, each source pixel `enlarge` wide, or every `reduce`th one taken.
struct IconPlacement {
  int enlarge = 1;
  int reduce = 1;
  int side = 0;
  int offset = 0;
};

IconPlacement PlaceIcon(int cutSide, int size);

// The cut icon (cutSide x cutSide palette indices, row by row) at size x size,
// as RGBA bytes in the default VGA palette, the margins fully transparent.
std::vector<uint8_t> IconAtSize(std::span<const uint8_t> icon, int cutSide, int size);

}  // namespace fex
