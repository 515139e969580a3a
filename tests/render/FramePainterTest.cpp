#include "render/FramePainter.h"

#include <gtest/gtest.h>

#include "ButtonPictures.h"
#include "RenderFixture.h"

namespace fex {
namespace {

class FramePainterTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    Fill(FRAME_LAYER, 150);
  }
  void Paint(Corners c, int16_t maximized, int16_t active, std::string_view title) {
    PaintFrame(kit, FRAME_LAYER, {.x1 = c.x1, .y1 = c.y1, .x2 = c.x2, .y2 = c.y2}, maximized,
               active, title);
  }
};

// The menu box and its separator: 19 columns from x1, the 18 title bar rows.
const std::vector<std::string> kMenuBox = {
    "LLLLLLLLLLLLLLLLLLK",  //
    "LLLLLLLLLLLLLLLLLLK",  //
    "LLLLLLLLLLLLLLLLLLK",  //
    "LLLLLLLLLLLLLLLLLLK",  //
    "LLLLLLLLLLLLLLLLLLK",  //
    "LLLLLLLLLLLLLLLLLLK",  //
    "LLLLLLLLLLLLLLLLLLK",  //
    "LLKKKKKKKKKKKKKLLLK",  //
    "LLKWWWWWWWWWWWKDLLK",  //
    "LLKKKKKKKKKKKKKDLLK",  //
    "LLLDDDDDDDDDDDDDLLK",  //
    "LLLLLLLLLLLLLLLLLLK",  //
    "LLLLLLLLLLLLLLLLLLK",  //
    "LLLLLLLLLLLLLLLLLLK",  //
    "LLLLLLLLLLLLLLLLLLK",  //
    "LLLLLLLLLLLLLLLLLLK",  //
    "LLLLLLLLLLLLLLLLLLK",  //
    "LLLLLLLLLLLLLLLLLLK",  //
};

// The start-up window, content X1 50, Y1 50, X2 200, Y2 150, pixel by pixel
// around its top corners, title buttons included.
TEST_F(FramePainterTest, PaintsTheStartUpWindowsDecoration) {
  Paint({50, 50, 200, 150}, 0, -1, "");
  std::vector<std::string> left = {
      "KKKKKKKKKKKKKKKKKKKKKKKK",  // 27: ring 1
      "KDDDDDDDDDDDDDDDDDDDDDKD",  // 28: ring 2, resize mark at column 68
      "KDDDDDDDDDDDDDDDDDDDDDKD",  // 29: ring 3
      "KDDKKKKKKKKKKKKKKKKKKKKK",  // 30: ring 4
  };
  for (const std::string& row : kMenuBox) {
    left.push_back("KDDK" + row + "B");  // 31..48
  }
  left.push_back("KKKKKKKKKKKKKKKKKKKKKKKK");  // 49: marks and the title bar's bottom line
  left.push_back("KDDK....................");  // 50: the content's first row
  EXPECT_TRUE(Shows(FRAME_LAYER, 46, 27, left));

  std::vector<std::string> right = {
      "KKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKK",  // 27
      "DDDDDDDDDDDDDDDDDDDDDKDDDDDDDDDDDDDDDDDDDDDK",  // 28, mark at column 182
      "DDDDDDDDDDDDDDDDDDDDDKDDDDDDDDDDDDDDDDDDDDDK",  // 29
      "KKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKDDK",  // 30
  };
  for (std::size_t r = 0; r < 18; ++r) {
    right.push_back("BBK" + kReleasedMinimize[r] + "K" + kReleasedMaximize[r] + "KDDK");
  }
  right.push_back("KKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKK");  // 49
  right.push_back("........................................KDDK");  // 50
  EXPECT_TRUE(Shows(FRAME_LAYER, 161, 27, right));

  // The title area between the separators at columns 68 and 163.
  EXPECT_TRUE(AllAre(FRAME_LAYER, 69, 31, 162, 48, 1));
  // The content is left alone.
  EXPECT_TRUE(AllAre(FRAME_LAYER, 50, 50, 200, 150, 150));

  // Sides and bottom: the rings, the side marks at rows 49 and 132, the bottom
  // marks at columns 68 and 182.
  const std::vector<std::string> side = {"KDDK", "KKKK", "KDDK"};  // rows 131..133 below
  EXPECT_TRUE(Shows(FRAME_LAYER, 46, 100, {"KDDK."}));
  EXPECT_TRUE(Shows(FRAME_LAYER, 200, 100, {".KDDK"}));
  EXPECT_TRUE(Shows(FRAME_LAYER, 46, 131, side));
  EXPECT_TRUE(Shows(FRAME_LAYER, 201, 131, side));
  const std::vector<std::string> bottom = {
      "...",  // 150
      "KKK",  // 151: ring 4
      "DKD",  // 152: ring 3 and the mark
      "DKD",  // 153: ring 2 and the mark
      "KKK",  // 154: ring 1
      "...",  // 155
  };
  EXPECT_TRUE(Shows(FRAME_LAYER, 67, 150, bottom));
  EXPECT_TRUE(Shows(FRAME_LAYER, 181, 150, bottom));
  EXPECT_TRUE(AllAre(FRAME_LAYER, 45, 26, 205, 26, 150));
  EXPECT_TRUE(AllAre(FRAME_LAYER, 45, 155, 205, 155, 150));
  EXPECT_TRUE(AllAre(FRAME_LAYER, 45, 26, 45, 155, 150));
  EXPECT_TRUE(AllAre(FRAME_LAYER, 205, 26, 205, 155, 150));
}

// The whole frame of a maximized window lies off the layer; what is left is
// the title bar on rows 0..17 and its bottom line on row 18.
TEST_F(FramePainterTest, MaximizedWindowKeepsOnlyItsTitleBarOnTheLayer) {
  Paint({0, 19, 319, 199}, 1, -1, "");
  std::vector<std::string> bar;
  for (std::size_t r = 0; r < 18; ++r) {
    bar.push_back(kMenuBox[r] + std::string(263, 'B') + "K" + kReleasedMinimize[r] + "K" +
                  kReleasedRestore[r]);
  }
  bar.push_back(std::string(320, 'K'));
  EXPECT_TRUE(Shows(FRAME_LAYER, 0, 0, bar));
  EXPECT_TRUE(AllAre(FRAME_LAYER, 0, 19, 319, 199, 150));
}

TEST_F(FramePainterTest, RightButtonGlyphFollowsMaximized) {
  struct Case {
    int16_t maximized;
    const std::vector<std::string>* button;
  };
  for (const Case& k : {Case{0, &kReleasedMaximize}, Case{1, &kReleasedRestore},
                        Case{2, &kReleasedBlank}, Case{-1, &kReleasedBlank}}) {
    Fill(FRAME_LAYER, 150);
    Paint({50, 50, 200, 150}, k.maximized, 0, "");
    EXPECT_TRUE(Shows(FRAME_LAYER, 183, 31, *k.button)) << "maximized " << k.maximized;
    EXPECT_TRUE(Shows(FRAME_LAYER, 164, 31, kReleasedMinimize)) << "maximized " << k.maximized;
  }
}

// Only the title area and the text change with the style: blue and white for
// the active one, dark grey and black for the inactive one.
TEST_F(FramePainterTest, StyleChangesOnlyTheTitleAreaAndText) {
  Paint({50, 50, 200, 150}, 0, -1, "Program #1");
  const std::vector<uint8_t> active = Copy(FRAME_LAYER);
  Fill(FRAME_LAYER, 150);
  Paint({50, 50, 200, 150}, 0, 0, "Program #1");
  int white = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const uint8_t was = active[static_cast<std::size_t>(y) * 320 + x];
      const uint8_t now = At(FRAME_LAYER, x, y);
      const bool inTitleArea = x >= 69 && x <= 162 && y >= 31 && y <= 48;
      if (!inTitleArea) {
        ASSERT_EQ(now, was) << x << "," << y;
      } else if (was == 15) {
        ++white;
        ASSERT_EQ(now, 0) << x << "," << y;
      } else {
        ASSERT_EQ(was, 1) << x << "," << y;
        ASSERT_EQ(now, 8) << x << "," << y;
      }
    }
  }
  EXPECT_GT(white, 0);
  // Any non-zero value is active.
  Fill(FRAME_LAYER, 150);
  Paint({50, 50, 200, 150}, 0, 7, "Program #1");
  EXPECT_EQ(Copy(FRAME_LAYER), active);
}

// Where the title goes: each case is checked against the frame without a
// title with the expected text printed at the expected place.
TEST_F(FramePainterTest, PlacesAndCutsTheTitle) {
  const std::string forty = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn";
  struct Case {
    const char* what;
    Corners c;
    std::string title;  // as stored, trailing spaces and all
    std::string shown;
    int16_t column, row;
  };
  const std::vector<Case> cases = {
      {"start-up window", {50, 50, 200, 150}, "Program #1", "Program #1", 75, 36},
      {"stored field",
       {50, 50, 200, 150},
       "Program #1" + std::string(30, ' '),
       "Program #1",
       75,
       36},
      {"maximized", {0, 19, 319, 199}, "Program #1", "Program #1", 110, 5},
      {"halfway start rounds up to even", {50, 50, 201, 150}, "Program #1", "Program #1", 76, 36},
      {"halfway start rounds down to even", {0, 19, 317, 199}, "A", "A", 144, 5},
      {"limit 1.5 gives 2", {50, 50, 132, 150}, "Program #1", "Pr", 75, 36},
      {"limit 2.5 gives 2", {50, 50, 140, 150}, "Program #1", "Pr", 75, 36},
      {"narrowest window shows nothing", {50, 50, 121, 150}, "Program #1", "", 75, 36},
      {"cut to the limit of 31 from x1 + 25", {0, 19, 319, 199}, forty, forty.substr(0, 31), 25, 5},
      {"leading spaces kept, trailing ones not counted",
       {0, 19, 319, 199},
       "  Hi" + std::string(36, ' '),
       "  Hi",
       134,
       5},
      {"spaces only", {50, 50, 200, 150}, std::string(40, ' '), "", 75, 36},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    for (const int16_t active : {int16_t{-1}, int16_t{0}}) {
      Fill(FRAME_LAYER, 150);
      Paint(k.c, 0, active, "");
      kit.PrintText(FRAME_LAYER, k.shown, k.column, k.row, active != 0 ? 15 : 0);
      const std::vector<uint8_t> expected = Copy(FRAME_LAYER);
      Fill(FRAME_LAYER, 150);
      Paint(k.c, 0, active, k.title);
      EXPECT_EQ(Copy(FRAME_LAYER), expected) << "active " << active;
    }
  }
}

// The title's first letter, pixel by pixel: the font's 'P' in white on the
// blue title area, one column and one row of title area around it, and the
// first column of the 'r' that follows.
TEST_F(FramePainterTest, TitleStartsWithTheFontsGlyph) {
  const std::vector<std::string> p = {
      "BBBBBBBBBB",  // the row above the text
      "BWWWWWWBBB",  // 'P' 0xFC, 'r' 0x00
      "BBWWBBWWBB",  // 0x66, 0x00
      "BBWWBBWWBW",  // 0x66, 0xDC
      "BBWWWWWBBB",  // 0x7C, 0x76
      "BBWWBBBBBB",  // 0x60, 0x60
      "BBWWBBBBBB",  // 0x60, 0x60
      "BWWWWBBBBW",  // 0xF0, 0xF0
      "BBBBBBBBBB",  // 0x00, 0x00
      "BBBBBBBBBB",  // the row below the text
  };
  struct Case {
    const char* what;
    Corners c;
    int16_t maximized;
    int column, row;  // where the text starts
  };
  for (const Case& k : {Case{"start-up window", {50, 50, 200, 150}, 0, 75, 36},
                        Case{"maximized", {0, 19, 319, 199}, 1, 110, 5}}) {
    SCOPED_TRACE(k.what);
    Fill(FRAME_LAYER, 150);
    Paint(k.c, k.maximized, -1, "Program #1");
    EXPECT_TRUE(Shows(FRAME_LAYER, k.column - 1, k.row - 1, p));
  }
}

// Collapsed to its title bar, a window keeps its title bar; the rings close
// just below it and the bottom marks stay on the bottom band.
TEST_F(FramePainterTest, CollapsedWindowClosesBelowTheTitleBar) {
  struct Case {
    int16_t y2;
    std::vector<std::string> column100;  // rows 47 to 55 at column 100
  };
  const std::vector<Case> cases = {
      // Height 0: ring 4 on row 50, ring 1 on row 53.
      {49, {"B", "B", "K", "K", "D", "D", "K", ".", "."}},
      // Height -1: ring 4 shares row 49 with the title bar's bottom line.
      {48, {"B", "B", "K", "D", "D", "K", ".", ".", "."}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "y2 " << k.y2);
    Fill(FRAME_LAYER, 150);
    Paint({50, 50, 200, k.y2}, 0, -1, "");
    EXPECT_TRUE(Shows(FRAME_LAYER, 100, 47, k.column100));
    EXPECT_TRUE(AllAre(FRAME_LAYER, 69, 31, 162, 48, 1));
    EXPECT_TRUE(Shows(FRAME_LAYER, 183, 31, kReleasedMaximize));
    // The bottom marks, on rows y2 + 2 and y2 + 3.
    EXPECT_EQ(At(FRAME_LAYER, 68, k.y2 + 2), 0);
    EXPECT_EQ(At(FRAME_LAYER, 68, k.y2 + 3), 0);
    EXPECT_EQ(At(FRAME_LAYER, 182, k.y2 + 3), 0);
  }
}

// A frame moved past an edge paints exactly the part of the same frame that
// still lies on the layer, and nothing where the frame has gone; far away,
// nothing at all. (The sanitizer build shows that nothing is written outside.)
TEST_F(FramePainterTest, FramePastTheEdgesIsClipped) {
  const Corners home{50, 50, 200, 150};
  Paint(home, 0, -1, "Program #1");
  const std::vector<uint8_t> reference = Copy(FRAME_LAYER);
  struct Shift {
    int dx, dy;
  };
  for (const Shift s : {Shift{-120, 0}, Shift{180, 0}, Shift{0, -70}, Shift{0, 100},
                        Shift{-150, -100}, Shift{-30000, 0}, Shift{0, -30000}, Shift{30000, 0},
                        Shift{0, 30000}, Shift{-30000, 30000}}) {
    SCOPED_TRACE(testing::Message() << "shift " << s.dx << "," << s.dy);
    Fill(FRAME_LAYER, 150);
    Paint({static_cast<int16_t>(home.x1 + s.dx), static_cast<int16_t>(home.y1 + s.dy),
           static_cast<int16_t>(home.x2 + s.dx), static_cast<int16_t>(home.y2 + s.dy)},
          0, -1, "Program #1");
    int differences = 0;
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) {
        const int fromX = x - s.dx;
        const int fromY = y - s.dy;
        const bool fromLayer = fromX >= 0 && fromX < 320 && fromY >= 0 && fromY < 200;
        const uint8_t expected =
            fromLayer ? reference[static_cast<std::size_t>(fromY) * 320 + fromX] : 150;
        differences += At(FRAME_LAYER, x, y) != expected ? 1 : 0;
      }
    }
    EXPECT_EQ(differences, 0);
  }
}

// The composition leans on this: the frame paints every pixel from its
// outermost ring in to the content and none outside that box or inside the
// content, whatever its size and style, so a front window hides what lies
// behind its outline and a picture never meets its own frame.
TEST_F(FramePainterTest, CoversItsWholeBandAndNothingElse) {
  struct Case {
    const char* what;
    Corners c;
    int16_t maximized, active;
    std::string_view title;
  };
  const WindowRect& m = kMaximizedRect;
  for (const Case& k : {
           Case{"the start-up window", {50, 50, 200, 150}, 0, -1, "Program #2"},
           Case{"inactive, no title", {50, 50, 200, 150}, 0, 0, ""},
           Case{"the narrowest", {100, 60, 171, 120}, 0, -1, "A title far too long to fit"},
           Case{"one content row", {100, 60, 200, 60}, 0, 0, "Program #1"},
           Case{"no content rows", {100, 60, 200, 59}, 0, -1, "Program #1"},
           Case{"collapsed to the title bar", {100, 60, 200, 58}, 0, -1, "Program #1"},
           Case{"the whole width, the tallest", {0, 19, 319, 199}, 0, -1, "Program #3"},
           Case{"maximized", {m.X1, m.Y1, m.X2, m.Y2}, 1, -1, "Program #1"},
       }) {
    SCOPED_TRACE(k.what);
    Fill(FRAME_LAYER, 200);
    Paint(k.c, k.maximized, k.active, k.title);
    int wrong = 0;
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) {
        const bool inOutline = x >= k.c.x1 - FRAME_SIDE && x <= k.c.x2 + FRAME_SIDE &&
                               y >= k.c.y1 - FRAME_TOP && y <= k.c.y2 + FRAME_SIDE;
        const bool inContent = x >= k.c.x1 && x <= k.c.x2 && y >= k.c.y1 && y <= k.c.y2;
        const bool painted = At(FRAME_LAYER, x, y) != 200;
        wrong += painted != (inOutline && !inContent) ? 1 : 0;
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

}  // namespace
}  // namespace fex
