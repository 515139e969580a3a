#include "hosts/sdl/PictureScaler.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace fex {
namespace {

constexpr uint32_t kUntouched = 0xDEADBEEF;

// Every index its own value, each channel different.
std::array<uint32_t, 256> TestPalette() {
  std::array<uint32_t, 256> palette{};
  for (uint32_t i = 0; i < palette.size(); ++i) {
    palette[i] = 0xFF000000u | (i << 16) | ((255 - i) << 8) | ((i * 7) & 0xFF);
  }
  return palette;
}

// A picture whose pixels differ from row to row and column to column.
std::array<uint8_t, kLayerBytes> TestPicture() {
  std::array<uint8_t, kLayerBytes> picture{};
  for (int y = 0; y < kLayerHeight; ++y) {
    for (int x = 0; x < kLayerWidth; ++x) {
      picture[static_cast<std::size_t>(y * kLayerWidth + x)] = static_cast<uint8_t>(x + 3 * y);
    }
  }
  return picture;
}

struct Area {
  int width, height;
  std::vector<uint32_t> pixels;
  Area(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w * h), kUntouched) {}
  uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

PictureScaler::AreaRows DrawAll(const PictureScaler& scaler, Area& area, int first = 0,
                                int last = kLayerHeight - 1) {
  static const auto picture = TestPicture();
  static const auto palette = TestPalette();
  return scaler.Draw(picture, palette, area.pixels.data(), area.width * 4, area.width, area.height,
                     first, last);
}

TEST(PictureScaler, SquarePixelsAreWholeBlocksWithTheBordersLeftAlone) {
  const auto picture = TestPicture();
  const auto palette = TestPalette();
  Area area(1000, 620);  // scale 3, 20 columns and 10 rows of border on each side
  PictureScaler scaler;
  scaler.SetLayout(FitPicture(area.width, area.height, false), false);
  const PictureScaler::AreaRows rows = DrawAll(scaler, area);
  EXPECT_EQ(rows.first, 10);
  EXPECT_EQ(rows.count, 600);
  for (int y = 0; y < area.height; ++y) {
    for (int x = 0; x < area.width; ++x) {
      const bool inside = x >= 20 && x < 980 && y >= 10 && y < 610;
      const uint32_t expected = inside ? palette[picture[static_cast<std::size_t>(
                                             (y - 10) / 3 * kLayerWidth + (x - 20) / 3)]]
                                       : kUntouched;
      ASSERT_EQ(area.At(x, y), expected) << "area pixel " << x << ", " << y;
    }
  }
}

TEST(PictureScaler, AspectMixesOnlyNeighbouringRowsWhereTheyMeet) {
  for (const int scale : {1, 2, 3, 5}) {
    const AreaSize size = PictureSize(scale, true);
    PictureScaler scaler;
    scaler.SetLayout(FitPicture(size.width, size.height, true), true);
    const auto& rows = scaler.Rows();
    ASSERT_EQ(static_cast<int>(rows.size()), 240 * scale);
    std::array<int, kLayerHeight> pureRows{};
    std::array<int, kLayerHeight> mixedRows{};  // below each screen row
    int previous = 0;
    for (const PictureScaler::RowSource& row : rows) {
      EXPECT_GE(row.above, previous) << "scale " << scale;  // in order, top to bottom
      previous = row.above;
      if (row.weight == 0) {
        EXPECT_EQ(row.below, row.above);
        ++pureRows[static_cast<std::size_t>(row.above)];
      } else {
        EXPECT_EQ(row.below, row.above + 1) << "scale " << scale;
        EXPECT_LT(row.weight, 256);
        ++mixedRows[static_cast<std::size_t>(row.above)];
      }
    }
    EXPECT_EQ(rows.front().above, 0);
    EXPECT_EQ(rows.back().below, kLayerHeight - 1);
    // Sharp: a meeting of two screen rows is mixed over at most two area
    // rows (one row of the picture scaled by n, stretched by 1.2), and the
    // rest of each screen row's 1.2·n area rows is its own, unmixed.
    for (int y = 0; y < kLayerHeight; ++y) {
      // The area row through the middle of screen row y shows it, unmixed.
      const PictureScaler::RowSource& middle =
          rows[static_cast<std::size_t>((2 * y + 1) * 6 * scale / 10)];
      if (scale >= 2) {
        EXPECT_EQ(middle.above, y) << "scale " << scale;
        EXPECT_EQ(middle.weight, 0) << "row " << y << " at " << scale;
      }
      EXPECT_LE(mixedRows[static_cast<std::size_t>(y)], 2) << "row " << y << " at " << scale;
      EXPECT_GE(pureRows[static_cast<std::size_t>(y)], 6 * (scale - 1) / 5)
          << "row " << y << " at " << scale;
    }
  }
}

TEST(PictureScaler, AMixedRowIsTheWeightedMeanOfItsTwoRows) {
  const auto picture = TestPicture();
  const auto palette = TestPalette();
  Area area(640, 480);
  PictureScaler scaler;
  scaler.SetLayout(FitPicture(area.width, area.height, true), true);
  DrawAll(scaler, area);
  int mixed = 0;
  for (int y = 0; y < area.height; ++y) {
    const PictureScaler::RowSource& row = scaler.Rows()[static_cast<std::size_t>(y)];
    for (int x = 0; x < area.width; x += 37) {
      const uint32_t a =
          palette[picture[static_cast<std::size_t>(row.above * kLayerWidth + x / 2)]];
      const uint32_t b =
          palette[picture[static_cast<std::size_t>(row.below * kLayerWidth + x / 2)]];
      for (int shift = 0; shift < 32; shift += 8) {
        const int ca = static_cast<int>((a >> shift) & 0xFF);
        const int cb = static_cast<int>((b >> shift) & 0xFF);
        const int got = static_cast<int>((area.At(x, y) >> shift) & 0xFF);
        const int want = (ca * (256 - row.weight) + cb * row.weight + 128) / 256;
        ASSERT_EQ(got, want) << "area pixel " << x << ", " << y;
      }
    }
    mixed += row.weight != 0 ? 1 : 0;
  }
  EXPECT_GT(mixed, 0);
}

TEST(PictureScaler, DrawsOnlyTheAreaRowsOfTheChangedScreenRows) {
  struct Case {
    bool aspect;
    int first, last;
    int expectedFirst, expectedCount;
  };
  const Case cases[] = {
      {false, 10, 10, 30, 3},
      {false, 0, 199, 0, 600},
      {false, 199, 199, 597, 3},
      {true, 10, 12, 35, 12},  // 3.6 area rows a screen row, and the mixed rows at the ends
  };
  for (const Case& c : cases) {
    const AreaSize size = PictureSize(3, c.aspect);
    Area area(size.width, size.height);
    PictureScaler scaler;
    scaler.SetLayout(FitPicture(size.width, size.height, c.aspect), c.aspect);
    const PictureScaler::AreaRows rows = DrawAll(scaler, area, c.first, c.last);
    EXPECT_EQ(rows.first, c.expectedFirst) << c.first << ".." << c.last;
    EXPECT_EQ(rows.count, c.expectedCount) << c.first << ".." << c.last;
    for (int y = 0; y < area.height; ++y) {
      const bool drawn = y >= rows.first && y < rows.first + rows.count;
      EXPECT_EQ(area.At(0, y) != kUntouched, drawn) << "area row " << y;
    }
  }
}

TEST(PictureScaler, AnAreaSmallerThanThePictureIsFilledAndNotOverrun) {
  Area area(100, 60);  // the vector is exactly this big: a write past it is caught
  PictureScaler scaler;
  scaler.SetLayout(FitPicture(area.width, area.height, false), false);
  const PictureScaler::AreaRows rows = DrawAll(scaler, area);
  EXPECT_EQ(rows.first, 0);
  EXPECT_EQ(rows.count, 60);
  const auto picture = TestPicture();
  const auto palette = TestPalette();
  // The centre of the screen at the centre of the area.
  EXPECT_EQ(area.At(0, 0), palette[picture[70 * kLayerWidth + 110]]);
  for (uint32_t pixel : area.pixels) {
    ASSERT_NE(pixel, kUntouched);
  }
}

}  // namespace
}  // namespace fex
