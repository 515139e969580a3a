#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

#include "pc/Palette.h"

namespace fex {
namespace {

struct Entry {
  int index;
  int r, g, b;
};

TEST(DefaultVgaPalette, EntriesTheDesktopUsesAndTheRunBoundaries) {
  // 6-bit DAC values scaled to 8 bits: 21 -> 85, 42 -> 170, 63 -> 255.
  const Entry entries[] = {
      {0, 0, 0, 0},         // black
      {1, 0, 0, 170},       // blue
      {6, 170, 85, 0},      // brown
      {7, 170, 170, 170},   // light grey
      {8, 85, 85, 85},      // dark grey
      {15, 255, 255, 255},  // white
      {16, 0, 0, 0},        // the grey ramp starts black
      {23, 97, 97, 97},     // grey 24
      {31, 255, 255, 255},  // and ends white
      {32, 0, 0, 255},      // high intensity, full saturation: blue
      {40, 255, 0, 0},      // red
      {56, 125, 125, 255},  // second saturation, blue (31, 31, 63)
      {150, 56, 85, 113},   // the wallpaper: (14, 21, 28)
      {247, 44, 48, 64},    // the last hue of the dimmest run: (11, 12, 16)
      {248, 0, 0, 0},      {255, 0, 0, 0},
  };
  const auto& palette = DefaultVgaPalette();
  for (const Entry& e : entries) {
    EXPECT_EQ(palette[e.index].r, e.r) << "entry " << e.index;
    EXPECT_EQ(palette[e.index].g, e.g) << "entry " << e.index;
    EXPECT_EQ(palette[e.index].b, e.b) << "entry " << e.index;
  }
}

// The words the hosts draw with: SDL's 0xAARRGGBB and a canvas's R, G, B, A
// bytes read as one little-endian word, every colour opaque.
TEST(DefaultPaletteWords, EachLayoutPutsTheChannelsInItsPlaces) {
  const struct {
    int index;
    uint32_t argb;
    uint32_t rgbaBytes;
  } cases[] = {
      {0, 0xFF000000u, 0xFF000000u},    // black
      {1, 0xFF0000AAu, 0xFFAA0000u},    // blue (0, 0, 170)
      {6, 0xFFAA5500u, 0xFF0055AAu},    // brown (170, 85, 0)
      {15, 0xFFFFFFFFu, 0xFFFFFFFFu},   // white
      {150, 0xFF385571u, 0xFF715538u},  // the wallpaper (56, 85, 113)
  };
  const auto argb = DefaultPaletteWords(kArgbWord);
  const auto rgbaBytes = DefaultPaletteWords(kRgbaBytesWord);
  for (const auto& c : cases) {
    EXPECT_EQ(argb[static_cast<std::size_t>(c.index)], c.argb) << "entry " << c.index;
    EXPECT_EQ(rgbaBytes[static_cast<std::size_t>(c.index)], c.rgbaBytes) << "entry " << c.index;
  }
}

}  // namespace
}  // namespace fex
