/*
 * Checks how window records are filled: fixed-length text, the derived width, height and layer,
 * and the refusal of bad window numbers. CreateWindow is run on fresh Tables, with no kit or host,
 * so these tests cover the data alone.
 */
#include "wm/WindowTable.h"

#include <gtest/gtest.h>

namespace fex {
namespace {

// Stored gives exactly the fixed length, padded with blanks or cut. Text drops trailing blanks but
// keeps leading ones, so a text of blanks alone reads as empty.
TEST(FixedText, CutsPadsAndStrips) {
  FixedText<8> name("P1");
  EXPECT_EQ(name.Stored(), "P1      ");
  EXPECT_EQ(name.Text(), "P1");
  name = "DUMMY123456";
  EXPECT_EQ(name.Stored(), "DUMMY123");
  FixedText<8> leading("  ab  ");
  EXPECT_EQ(leading.Text(), "  ab");
  EXPECT_EQ(FixedText<4>("    ").Text(), "");
}

TEST(CreateWindow, FillsTheRecordAndItsDisplayedCopy) {
  // The second row sets the maximized flag and still expects the displayed rectangle to equal the
  // normal one: creation stores the flag without enlarging anything.
  const struct {
    int16_t maximized;
    int16_t argValue;
  } cases[] = {{0, 0}, {1, 7}};
  for (const auto& c : cases) {
    Tables tables;
    ASSERT_EQ(
        CreateWindow(tables, 4, "P1", "Program #2", c.maximized, c.argValue, 50, 50, 200, 150),
        YES);
    const WindowRecord& w = tables.WindowTable[4];
    EXPECT_EQ(w.Name.Stored(), "P1      ");
    EXPECT_EQ(w.Title.Text(), "Program #2");
    EXPECT_EQ(w.Layer, 7);
    EXPECT_EQ(w.Maximized, c.maximized);
    EXPECT_EQ(w.ArgValue, c.argValue);
    const WindowRect expected{151, 101, 50, 200, 50, 150};
    EXPECT_EQ(w.NormalRect, expected);
    EXPECT_EQ(w.DisplayedRect, expected);
  }
}

TEST(CreateWindow, CutsALongTitleAtForty) {
  Tables tables;
  const std::string title(45, 'x');
  CreateWindow(tables, 1, "P1", title, 0, 0, 0, 0, 9, 9);
  EXPECT_EQ(tables.WindowTable[1].Title.Text(), std::string(40, 'x'));
}

// Valid numbers are 1..30. A refused call must leave all records at their defaults, not just
// return NO.
TEST(CreateWindow, RefusesNumbersOutsideTheTable) {
  for (int16_t number : {int16_t{0}, int16_t{31}, int16_t{-1}}) {
    Tables tables;
    EXPECT_EQ(CreateWindow(tables, number, "P1", "t", 0, 0, 1, 2, 3, 4), NO) << number;
    for (const WindowRecord& w : tables.WindowTable) {
      EXPECT_EQ(w.Layer, 0);
      EXPECT_EQ(w.NormalRect, WindowRect{});
    }
  }
}

// Width and height come from x2 - x1 + 1 and y2 - y1 + 1 without sorting, so 200 to 50 gives -149
// and 150 to 50 gives -99.
TEST(CreateWindow, KeepsCornersOutOfOrderAsGiven) {
  Tables tables;
  CreateWindow(tables, 30, "P3", "t", 0, 0, 200, 150, 50, 50);
  EXPECT_EQ(tables.WindowTable[30].NormalRect, (WindowRect{-149, -99, 200, 50, 150, 50}));
  EXPECT_EQ(tables.WindowTable[30].Layer, 33);
}

}  // namespace
}  // namespace fex
