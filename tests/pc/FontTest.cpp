#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <fstream>
#include <iterator>
#include <vector>

#include "pc/Font8x8.h"

namespace fex {
namespace {

// The VGA BIOS image the build took the font from, its 8 x 8 table found here
// on its own: glyph 0, eight zero bytes, right before glyph 1, the smiling face.
std::vector<uint8_t> RomTable() {
  std::ifstream in(FEXOS_VGA_BIOS, std::ios::binary);
  const std::vector<uint8_t> rom{std::istreambuf_iterator<char>(in),
                                 std::istreambuf_iterator<char>()};
  constexpr std::array<uint8_t, 16> kStart = {0,    0,    0,    0,    0,    0,    0,    0,
                                              0x7E, 0x81, 0xA5, 0x81, 0xBD, 0x99, 0x81, 0x7E};
  const auto start = std::search(rom.begin(), rom.end(), kStart.begin(), kStart.end());
  if (rom.end() - start < 256 * 8) {
    return {};
  }
  return {start, start + 256 * 8};
}

TEST(Font8x8, EveryCodeIsTheVgaBiosGlyph) {
  const std::vector<uint8_t> rom = RomTable();
  ASSERT_EQ(rom.size(), 256u * 8) << "no font table in " << FEXOS_VGA_BIOS;
  const auto& font = Font8x8();
  for (std::size_t code = 0; code < 256; ++code) {
    for (std::size_t row = 0; row < 8; ++row) {
      EXPECT_EQ(font[code][row], rom[8 * code + row])
          << "code 0x" << std::hex << code << " row " << row;
    }
  }
}

// Loose checks that the table is code page 437 the right way up and round:
// they do not depend on how the ROM was found.
int SetPixels(unsigned char c) {
  int count = 0;
  for (const uint8_t row : Font8x8()[c]) {
    count += std::popcount(row);
  }
  return count;
}

// Set pixels in the columns a mask picks: 0xF0 the left half, 0x0F the right.
int SetPixelsIn(unsigned char c, uint8_t columns) {
  int count = 0;
  for (const uint8_t row : Font8x8()[c]) {
    count += std::popcount(static_cast<uint8_t>(row & columns));
  }
  return count;
}

// A row turned left to right within the six columns the font's letters and
// signs are drawn in, the two right-hand columns left blank.
uint8_t MirroredInSix(uint8_t row) {
  uint8_t out = 0;
  for (int column = 0; column < 6; ++column) {
    if ((row & (0x80 >> column)) != 0) {
      out = static_cast<uint8_t>(out | (0x80 >> (5 - column)));
    }
  }
  return out;
}

// Every code but 0, the space and the blank 0xFF is a picture, the control
// codes' pictures included.
TEST(Font8x8, EveryCodeButTheThreeBlanksHasAShape) {
  for (int c = 0; c <= 0xFF; ++c) {
    const bool blank = c == 0 || c == ' ' || c == 0xFF;
    EXPECT_EQ(SetPixels(static_cast<unsigned char>(c)) == 0, blank) << "code 0x" << std::hex << c;
  }
  EXPECT_EQ(SetPixels(0xDB), 64);  // the full block
}

TEST(Font8x8, ShapesLookLikeTheirCharacters) {
  const auto& font = Font8x8();
  for (const uint8_t row : font['I']) {
    EXPECT_EQ(MirroredInSix(row), row);  // symmetric left to right
    EXPECT_EQ(row & 0x03, 0);
  }
  // The underscore lies on the bottom row, the hyphen in the middle.
  EXPECT_NE(font['_'][7], 0);
  EXPECT_EQ(font['_'][0] | font['_'][3], 0);
  EXPECT_EQ(font['-'][0] | font['-'][7], 0);
  EXPECT_NE(font['-'][3] | font['-'][4], 0);
  // 'A' is closed on top and open at the bottom centre.
  EXPECT_NE(font['A'][0], 0);
  EXPECT_EQ(font['A'][6] & 0x30, 0);
  // Lower case is shorter than upper case: 'a' has an empty top row, 'A' not.
  EXPECT_EQ(font['a'][0], 0);
  // Box drawing: the single horizontal line fills one row edge to edge, the
  // double one two rows with a clear row between.
  EXPECT_EQ(std::count(font[0xC4].begin(), font[0xC4].end(), 0xFF), 1);
  EXPECT_EQ(std::count(font[0xCD].begin(), font[0xCD].end(), 0xFF), 2);
  const auto first = std::find(font[0xCD].begin(), font[0xCD].end(), 0xFF);
  EXPECT_EQ(first[1], 0);
  EXPECT_EQ(first[2], 0xFF);
  // The reversed not sign is the not sign turned left to right.
  ASSERT_GT(SetPixels(0xAA), 0);
  for (int row = 0; row < 8; ++row) {
    EXPECT_EQ(font[0xA9][row], MirroredInSix(font[0xAA][row])) << "row " << row;
  }
}

TEST(Font8x8, SignsLookLikeTheirCharacters) {
  const auto& font = Font8x8();
  // The triangles: solid, pointing right and left, widest on the middle row.
  EXPECT_GE(SetPixels(0x10), 20);
  EXPECT_GT(SetPixelsIn(0x10, 0xF0), SetPixelsIn(0x10, 0x0F) + 8);
  EXPECT_GT(SetPixelsIn(0x11, 0x0F), SetPixelsIn(0x11, 0xF0) + 8);
  for (const unsigned char c : {0x10, 0x11}) {
    for (int row = 0; row < 8; ++row) {
      EXPECT_LE(std::popcount(font[c][row]), std::popcount(font[c][3]))
          << static_cast<int>(c) << " row " << row;
    }
  }
  // Up and down triangles, not arrows: the rows with pixels widen row by row
  // to a full row (0x1E) or narrow from one (0x1F).
  for (const unsigned char c : {0x1E, 0x1F}) {
    std::vector<int> widths;
    for (const uint8_t row : font[c]) {
      if (row != 0) {
        widths.push_back(std::popcount(row));
      }
    }
    if (c == 0x1F) {
      std::reverse(widths.begin(), widths.end());
    }
    ASSERT_GE(widths.size(), 3u) << static_cast<int>(c);
    EXPECT_TRUE(std::is_sorted(widths.begin(), widths.end())) << static_cast<int>(c);
    EXPECT_EQ(widths.back(), 8) << static_cast<int>(c);
  }
  // Pi: a bar over two legs, not three bars like the identical-to sign.
  EXPECT_NE(font[0xE3], font[0xF0]);
  EXPECT_GE(std::popcount(font[0xE3][1]), 6);
  for (int row = 2; row <= 6; ++row) {
    EXPECT_EQ(std::popcount(font[0xE3][row]), 4) << "row " << row;
  }
  // Identical to: three equal bars with a clear row between each two.
  std::vector<int> bars;
  for (int row = 0; row < 8; ++row) {
    if (font[0xF0][row] != 0) {
      bars.push_back(row);
      EXPECT_GE(std::popcount(font[0xF0][row]), 5) << "row " << row;
      EXPECT_EQ(font[0xF0][row], font[0xF0][bars[0]]) << "row " << row;
    }
  }
  ASSERT_EQ(bars.size(), 3u);
  EXPECT_GE(bars[1] - bars[0], 2);
  EXPECT_GE(bars[2] - bars[1], 2);
  // Infinity: two loops side by side, the same upside down.
  EXPECT_GE(SetPixels(0xEC), 10);
  EXPECT_GE(SetPixelsIn(0xEC, 0xF0), 4);
  EXPECT_GE(SetPixelsIn(0xEC, 0x0F), 4);
  for (int row = 0; row < 8; ++row) {
    EXPECT_EQ(font[0xEC][row], font[0xEC][7 - row]) << "row " << row;
  }
  // Alpha and sharp s are two pictures.
  EXPECT_NE(font[0xE0], font[0xE1]);
}

}  // namespace
}  // namespace fex
