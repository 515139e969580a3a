#include "pc/PointerRows.h"

#include <gtest/gtest.h>

namespace fex {
namespace {

TEST(PointerShapeOf, PacksEachRowIntoScreenAndCursorWords) {
  // Row 0: black, white, inverted, then transparent; row 15 ends in black.
  PointerRows rows;
  rows.fill("................");
  rows[0] = "#o^.............";
  rows[15] = "...............#";
  const auto bytes = PointerShapeOf(rows);

  // Screen word row 0 = 0011 1111 1111 1111, little-endian.
  EXPECT_EQ(bytes[0], 0xFF);
  EXPECT_EQ(bytes[1], 0x3F);
  // Rows 1..14 are all transparent: screen 0xFFFF.
  EXPECT_EQ(bytes[2], 0xFF);
  EXPECT_EQ(bytes[3], 0xFF);
  // Screen word row 15 = 1111 1111 1111 1110.
  EXPECT_EQ(bytes[30], 0xFE);
  EXPECT_EQ(bytes[31], 0xFF);
  // Cursor word row 0 = 0110 0000 0000 0000.
  EXPECT_EQ(bytes[32], 0x00);
  EXPECT_EQ(bytes[33], 0x60);
  for (int i = 34; i < 64; ++i) {
    EXPECT_EQ(bytes[static_cast<std::size_t>(i)], 0x00) << "cursor byte " << i;
  }
}

}  // namespace
}  // namespace fex
