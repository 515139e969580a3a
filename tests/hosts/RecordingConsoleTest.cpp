/*
 * Drives the recording console through its cursor, print and clear calls and reads the screen back
 * row by row. Rows and columns count from 1 on a grid of 25 by 80, and a row comes back without
 * padding, so a blank one is the empty string.
 */
#include <gtest/gtest.h>

#include <string>

#include "hosts/headless/RecordingConsole.h"

namespace fex {
namespace {

TEST(RecordingConsole, LinesLandAtTheCursorAndMoveItToTheNextRow) {
  RecordingConsole console;
  console.PlaceCursor(2, 1);
  console.PrintLine("EMS layers allocated");
  console.PrintLine("FATAL");  // no placement: row 3, column 1
  console.PlaceCursor(5, 4);
  console.PrintLine("abc");
  EXPECT_EQ(console.Row(1), "");
  EXPECT_EQ(console.Row(2), "EMS layers allocated");
  EXPECT_EQ(console.Row(3), "FATAL");
  // Starting at column 4 leaves three blanks, which the row keeps.
  EXPECT_EQ(console.Row(5), "   abc");
  EXPECT_EQ(console.CursorRow(), 6);
  EXPECT_EQ(console.CursorColumn(), 1);
}

TEST(RecordingConsole, TextPastColumn80IsCut) {
  RecordingConsole console;
  console.PlaceCursor(1, 78);
  console.PrintLine("abcdef");
  // Columns 78 to 80 take "abc". The rest is dropped and not wrapped, yet the cursor still moves
  // on to row 2.
  EXPECT_EQ(console.Row(1), std::string(77, ' ') + "abc");
  EXPECT_EQ(console.Row(2), "");
  EXPECT_EQ(console.CursorRow(), 2);
}

TEST(RecordingConsole, PrintingOnTheLastRowScrollsUp) {
  RecordingConsole console;
  for (int i = 1; i <= 26; ++i) {
    console.PrintLine("line " + std::to_string(i));
  }
  EXPECT_EQ(console.Row(1), "line 3");
  EXPECT_EQ(console.Row(24), "line 26");
  EXPECT_EQ(console.Row(25), "");
  EXPECT_EQ(console.CursorRow(), 25);
}

TEST(RecordingConsole, SelectingTextModeClearsHomesAndIsCounted) {
  RecordingConsole console;
  console.PlaceCursor(10, 10);
  console.PrintLine("text");
  console.SelectTextMode();
  EXPECT_EQ(console.Row(10), "");
  EXPECT_EQ(console.CursorRow(), 1);
  EXPECT_EQ(console.CursorColumn(), 1);
  EXPECT_EQ(console.TextModeSelections(), 1);
  console.PrintLine("again");
  console.ClearScreen();
  EXPECT_EQ(console.Row(1), "");
  // ClearScreen blanks the screen but is no mode selection, so the count stays.
  EXPECT_EQ(console.TextModeSelections(), 1);
}

TEST(RecordingConsole, CursorPlacementStaysOnTheGrid) {
  RecordingConsole console;
  console.PlaceCursor(30, 100);
  EXPECT_EQ(console.CursorRow(), 25);
  EXPECT_EQ(console.CursorColumn(), 80);
  console.PlaceCursor(0, 0);
  EXPECT_EQ(console.CursorRow(), 1);
  EXPECT_EQ(console.CursorColumn(), 1);
  EXPECT_EQ(console.Row(0), "");
  EXPECT_EQ(console.Row(26), "");
}

}  // namespace
}  // namespace fex
