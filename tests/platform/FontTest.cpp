#include <gtest/gtest.h>

#include <bit>

#include "platform/Font8x8.h"

namespace fex {
namespace {

// Loose checks of the converted console font's look; the exact bitmaps are the
// console font's business.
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
