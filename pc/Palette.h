#pragma once

#include <array>
#include <cstdint>

namespace fex {

struct Rgb {
  uint8_t r, g, b;
};

// The VGA's default 256-colour palette after a mode 13h set, scaled from the
// DAC's 6 bits to 8.
const std::array<Rgb, 256>& DefaultVgaPalette();

// Where a host's 32-bit pixel word holds each 8-bit channel: the bit it
// starts at.
struct PixelWordLayout {
  int redShift, greenShift, blueShift, alphaShift;
};
// 0xAARRGGBB, SDL's ARGB8888.
inline constexpr PixelWordLayout kArgbWord{16, 8, 0, 24};
// R, G, B, A in memory order, as a little-endian machine reads them as one
// word: a canvas's ImageData.
inline constexpr PixelWordLayout kRgbaBytesWord{0, 8, 16, 24};

// The default palette as opaque pixel words of that layout, one a colour.
std::array<uint32_t, 256> DefaultPaletteWords(PixelWordLayout layout);

}  // namespace fex
