#include <gtest/gtest.h>

#include <bit>
#include <vector>

#include "pc/Font8x8.h"

namespace fex {
namespace {

// Loose checks of the converted console font's look and of the glyphs we drew
// for the codes it lacks; the exact bitmaps are the drawings' business.
int SetPixels(unsigned char c) {
  int count = 0;
  for (const uint8_t row : Font8x8()[c]) {
    count += std::popcount(row);
  }
  return count;
}

uint8_t Mirrored(uint8_t row) {
  uint8_t out = 0;
  for (int bit = 0; bit < 8; ++bit) {
    if ((row & (1 << bit)) != 0) {
      out = static_cast<uint8_t>(out | (0x80 >> bit));
    }
  }
  return out;
}

TEST(Font8x8, PrintableCharactersHaveShapesAndBlanksHaveNone) {
  EXPECT_EQ(SetPixels(' '), 0);
  EXPECT_EQ(SetPixels(0), 0);
  for (int c = '!'; c <= '~'; ++c) {
    EXPECT_GT(SetPixels(static_cast<unsigned char>(c)), 0) << "character " << c;
  }
  EXPECT_EQ(SetPixels(0xDB), 64);  // the full block
}

// Every code of code page 437 but 0, the space and the blank 0xFF is a
// picture, the control codes' pictures included.
TEST(Font8x8, EveryPrintableCodeHasAShape) {
  for (int c = 1; c <= 0xFE; ++c) {
    if (c != ' ') {
      EXPECT_GT(SetPixels(static_cast<unsigned char>(c)), 0) << "code 0x" << std::hex << c;
    }
  }
  EXPECT_EQ(SetPixels(0xFF), 0);
}

// Set pixels in the columns a mask picks: 0xF0 the left half, 0x0F the right.
int SetPixelsIn(unsigned char c, uint8_t columns) {
  int count = 0;
  for (const uint8_t row : Font8x8()[c]) {
    count += std::popcount(static_cast<uint8_t>(row & columns));
  }
  return count;
}

// The codes the console font lacks, drawn by us.
TEST(Font8x8, PiIsAPiNotThreeBars) {
  // The console font draws 0xE3 like 0xF0; ours has a bar over two legs.
  const auto& font = Font8x8();
  EXPECT_NE(font[0xE3], font[0xF0]);
  EXPECT_GE(std::popcount(font[0xE3][1]), 6);
  for (int row = 2; row <= 6; ++row) {
    EXPECT_EQ(std::popcount(font[0xE3][row]), 4) << "row " << row;
  }
}

TEST(Font8x8, DrawnGlyphsLookLikeTheirCharacters) {
  const auto& font = Font8x8();
  // The triangles: solid, pointing right and left, the point on the middle row.
  EXPECT_GE(SetPixels(0x10), 20);
  EXPECT_GT(SetPixelsIn(0x10, 0xF0), SetPixelsIn(0x10, 0x0F) + 8);
  EXPECT_GT(SetPixelsIn(0x11, 0x0F), SetPixelsIn(0x11, 0xF0) + 8);
  for (const unsigned char c : {0x10, 0x11}) {
    for (int row = 0; row < 8; ++row) {
      EXPECT_LE(std::popcount(font[c][row]), std::popcount(font[c][3]))
          << static_cast<int>(c) << " row " << row;
    }
  }
  // Peseta: the P's stem down the left column, the t on the right.
  int stem = 0;
  for (const uint8_t row : font[0x9E]) {
    stem += (row & 0x80) != 0 ? 1 : 0;
  }
  EXPECT_GE(stem, 6);
  EXPECT_NE(font[0x9E][3] & 0x0F, 0);
  // The reversed not sign is the not sign turned left to right.
  ASSERT_GT(SetPixels(0xAA), 0);
  for (int row = 0; row < 8; ++row) {
    EXPECT_EQ(font[0xA9][row], Mirrored(font[0xAA][row])) << "row " << row;
  }
  // Infinity: two loops side by side, the same upside down.
  EXPECT_GE(SetPixels(0xEC), 10);
  EXPECT_GE(SetPixelsIn(0xEC, 0xF0), 4);
  EXPECT_GE(SetPixelsIn(0xEC, 0x0F), 4);
  for (int row = 0; row < 8; ++row) {
    EXPECT_EQ(font[0xEC][row], font[0xEC][7 - row]) << "row " << row;
  }
  // Intersection: closed on top, open at the bottom centre, both legs reach the bottom.
  int lowest = 7;
  while (lowest > 0 && font[0xEF][lowest] == 0) {
    --lowest;
  }
  EXPECT_GE(lowest, 5);
  EXPECT_EQ(font[0xEF][lowest] & 0x38, 0);
  EXPECT_NE(font[0xEF][lowest] & 0xC0, 0);
  EXPECT_NE(font[0xEF][lowest] & 0x06, 0);
  EXPECT_EQ(font[0xEF][0] | font[0xEF][7], 0);
  EXPECT_TRUE(font[0xEF][1] != 0 && (font[0xEF][1] & 0xC3) == 0);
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
}

TEST(Font8x8, ShapesLookLikeTheirCharacters) {
  const auto& font = Font8x8();
  for (const uint8_t row : font['I']) {
    EXPECT_EQ(Mirrored(row), row);  // symmetric left to right
  }
  // The underscore lies on the bottom row, the hyphen in the middle.
  EXPECT_NE(font['_'][7], 0);
  EXPECT_EQ(font['_'][0] | font['_'][3], 0);
  EXPECT_EQ(font['-'][0] | font['-'][7], 0);
  EXPECT_NE(font['-'][3] | font['-'][4], 0);
  // 'A' is closed on top and open at the bottom centre.
  EXPECT_NE(font['A'][0], 0);
  EXPECT_EQ(font['A'][6] & 0x18, 0);
  // Lower case is shorter than upper case: 'a' has an empty top row, 'A' not.
  EXPECT_EQ(font['a'][0], 0);
  // Box drawing from code page 437: the horizontal line fills its row edge to edge.
  bool fullRow = false;
  for (const uint8_t row : font[0xC4]) {
    fullRow = fullRow || row == 0xFF;
  }
  EXPECT_TRUE(fullRow);
}

}  // namespace
}  // namespace fex
