// The icon at the icon theme's sizes: each a whole-factor scaling of the cut
// icon, centred, with transparent margins, every pixel one of the cut's.

#include "tools/icon/IconSizes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "pc/Palette.h"

namespace fex {
namespace {

TEST(IconSizes, EachThemeSizeIsAWholeFactorOfTheCutCentred) {
  struct Case {
    int size, enlarge, reduce, side, offset;
  };
  // The real cut is 48 pixels across.
  const Case cases[] = {
      {16, 1, 3, 16, 0}, {32, 1, 2, 24, 4},   {48, 1, 1, 48, 0},
      {64, 1, 1, 48, 8}, {128, 2, 1, 96, 16}, {256, 5, 1, 240, 8},
  };
  ASSERT_EQ(std::size(cases), kIconThemeSizes.size());
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    ASSERT_EQ(kIconThemeSizes[i], c.size);
    const IconPlacement placement = PlaceIcon(48, c.size);
    EXPECT_EQ(placement.enlarge, c.enlarge) << c.size;
    EXPECT_EQ(placement.reduce, c.reduce) << c.size;
    EXPECT_EQ(placement.side, c.side) << c.size;
    EXPECT_EQ(placement.offset, c.offset) << c.size;
  }
}

// A 6 x 6 cut whose pixels all differ, at sizes that enlarge, keep and reduce it.
TEST(IconSizes, PixelsAreTheCutsNearestOnesAndTheMarginsTransparent) {
  constexpr int kCut = 6;
  std::vector<uint8_t> cut;
  for (int i = 0; i < kCut * kCut; ++i) {
    cut.push_back(static_cast<uint8_t>(16 + i));  // the palette's distinct greys and colours
  }
  const auto& palette = DefaultVgaPalette();
  struct Case {
    int size;
    // The cut's pixel (x and y alike) under each position of the square; -1 is a margin.
    std::vector<int> sources;
  };
  const Case cases[] = {
      {2, {1, 4}},                                     // reduced by 3: the middle of each block
      {4, {0, 2, 4, -1}},                              // reduced by 2 to 3, the spare column last
      {6, {0, 1, 2, 3, 4, 5}},                         // as cut
      {9, {-1, 0, 1, 2, 3, 4, 5, -1, -1}},             // as cut, centred
      {13, {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, -1}},  // enlarged by 2
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> rgba = IconAtSize(cut, kCut, c.size);
    ASSERT_EQ(rgba.size(), static_cast<std::size_t>(c.size * c.size * 4)) << c.size;
    for (int y = 0; y < c.size; ++y) {
      for (int x = 0; x < c.size; ++x) {
        const uint8_t* pixel = &rgba[static_cast<std::size_t>((y * c.size + x) * 4)];
        const int sx = c.sources[static_cast<std::size_t>(x)];
        const int sy = c.sources[static_cast<std::size_t>(y)];
        if (sx < 0 || sy < 0) {
          EXPECT_EQ(pixel[3], 0) << c.size << ": " << x << "," << y;
          continue;
        }
        const Rgb want = palette[cut[static_cast<std::size_t>(sy * kCut + sx)]];
        EXPECT_EQ(pixel[0], want.r) << c.size << ": " << x << "," << y;
        EXPECT_EQ(pixel[1], want.g) << c.size << ": " << x << "," << y;
        EXPECT_EQ(pixel[2], want.b) << c.size << ": " << x << "," << y;
        EXPECT_EQ(pixel[3], 255) << c.size << ": " << x << "," << y;
      }
    }
  }
}

}  // namespace
}  // namespace fex
