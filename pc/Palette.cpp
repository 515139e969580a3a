// The palette a VGA card loads on a mode 13h set: the 16 EGA colours, a grey
// ramp, nine runs of 24 hues (three intensities, each at three saturations),
// and eight blacks. The DAC's 6-bit values are kept here and scaled once.

#include "pc/Palette.h"

#include <cstddef>

namespace fex {

namespace {

struct Dac {
  uint8_t r, g, b;
};

constexpr Dac kEga[16] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                          {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                          {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                          {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};

constexpr uint8_t kGreys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};

// Five levels per run, from the run's floor to its brightest.
constexpr uint8_t kRunLevels[9][5] = {
    {0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},  // high intensity
    {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},  // medium
    {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16},  // low
};

// The hue circle from blue through red, yellow and green back to blue, as
// level indices for red, green and blue.
constexpr uint8_t kHues[24][3] = {
    {0, 0, 4}, {1, 0, 4}, {2, 0, 4}, {3, 0, 4}, {4, 0, 4}, {4, 0, 3}, {4, 0, 2}, {4, 0, 1},
    {4, 0, 0}, {4, 1, 0}, {4, 2, 0}, {4, 3, 0}, {4, 4, 0}, {3, 4, 0}, {2, 4, 0}, {1, 4, 0},
    {0, 4, 0}, {0, 4, 1}, {0, 4, 2}, {0, 4, 3}, {0, 4, 4}, {0, 3, 4}, {0, 2, 4}, {0, 1, 4},
};

constexpr uint8_t Scale(uint8_t six) {
  return static_cast<uint8_t>(six * 255 / 63);
}

constexpr Rgb ToRgb(Dac d) {
  return Rgb{Scale(d.r), Scale(d.g), Scale(d.b)};
}

constexpr std::array<Rgb, 256> BuildPalette() {
  std::array<Rgb, 256> palette{};
  for (int i = 0; i < 16; ++i) {
    palette[i] = ToRgb(kEga[i]);
    palette[16 + i] = ToRgb({kGreys[i], kGreys[i], kGreys[i]});
  }
  for (int run = 0; run < 9; ++run) {
    for (int hue = 0; hue < 24; ++hue) {
      const uint8_t* level = kRunLevels[run];
      palette[32 + run * 24 + hue] =
          ToRgb({level[kHues[hue][0]], level[kHues[hue][1]], level[kHues[hue][2]]});
    }
  }
  // 248 to 255 stay black.
  return palette;
}

constexpr std::array<Rgb, 256> kPalette = BuildPalette();

}  // namespace

const std::array<Rgb, 256>& DefaultVgaPalette() {
  return kPalette;
}

std::array<uint32_t, 256> DefaultPaletteWords(PixelWordLayout layout) {
  std::array<uint32_t, 256> words{};
  for (std::size_t i = 0; i < words.size(); ++i) {
    const Rgb& c = kPalette[i];
    words[i] = (uint32_t{0xFF} << layout.alphaShift) | (uint32_t{c.r} << layout.redShift) |
               (uint32_t{c.g} << layout.greenShift) | (uint32_t{c.b} << layout.blueShift);
  }
  return words;
}

}  // namespace fex
