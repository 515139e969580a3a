/*
 * Checks the kit's line, pixel, box and text calls by drawing on a layer of a headless host and
 * reading the layer back. The result is a sparse map from point to colour that leaves out the
 * background, and most tests compare the whole map, so a stray pixel fails just as a missing one
 * does. Each test, and each line case, gets its own host and kit with freshly made layers. Text
 * tests draw on layer 1 and use layer 3 as scratch space for reference glyphs.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "hosts/headless/HeadlessHost.h"
#include "pc/Kit.h"
#include "tests/pc/PixelMap.h"

namespace fex {
namespace {

using test::InColour;
using test::PixelMap;
using test::PixelsOtherThan;

class KitDrawing : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so no test draws without its layers.
  void SetUp() override { ASSERT_EQ(kit.InitLayers(4, 0), 0); }
  // Pixels drawn in the background colour do not show up in the map, so a test must draw in a
  // colour other than the background it passes.
  PixelMap Drawn(int16_t layer = 1, uint8_t background = 0) const {
    return PixelsOtherThan(kit.LayerPixels(layer), background);
  }

  HeadlessHost host;
  // Declared after the host it is built on: members are constructed in this order and destroyed in
  // reverse.
  Kit kit{host};
};

struct LineCase {
  const char* name;
  int16_t x1, y1, x2, y2;
  // The pixels expected after clipping. Their order is free, since they are compared as a map.
  std::vector<std::pair<int, int>> pixels;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const LineCase& c, std::ostream* os) {
  *os << c.name;
}

// The fixture already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class DrawLineTest : public KitDrawing, public ::testing::WithParamInterface<LineCase> {};

TEST_P(DrawLineTest, SetsExactlyThePixelsOfTheLineOnTheLayer) {
  const LineCase& c = GetParam();
  kit.DrawLine(1, c.x1, c.y1, c.x2, c.y2, 0x0105);  // only the low byte counts
  EXPECT_EQ(Drawn(), InColour(c.pixels, 5));
}

// Reversed cases list the same pixels as their forward ones: the direction of drawing must not
// matter. In Shallow, x = 1 falls at y = 0.5, a tie that goes to row 0, the left end's row; in
// ShallowFallingLeft, x = 1 falls at y = 1.5 and goes to row 2, again the left end's.
INSTANTIATE_TEST_SUITE_P(
    Lines, DrawLineTest,
    ::testing::Values(
        LineCase{"Horizontal", 2, 3, 5, 3, {{2, 3}, {3, 3}, {4, 3}, {5, 3}}},
        LineCase{"HorizontalReversed", 5, 3, 2, 3, {{2, 3}, {3, 3}, {4, 3}, {5, 3}}},
        LineCase{"Vertical", 7, 4, 7, 1, {{7, 1}, {7, 2}, {7, 3}, {7, 4}}},
        LineCase{"Diagonal", 0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        LineCase{"RisingDiagonal", 3, 0, 0, 3, {{3, 0}, {2, 1}, {1, 2}, {0, 3}}},
        LineCase{"Shallow", 0, 0, 4, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}},
        LineCase{"ShallowReversed", 4, 2, 0, 0, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}},
        LineCase{"Steep", 0, 0, 2, 4, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}}},
        LineCase{"SteepReversed", 2, 4, 0, 0, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}}},
        // x falling as y rises; ties go to the end nearer the top (steep) or the left (shallow).
        LineCase{"SteepFallingLeft", 2, 0, 0, 4, {{2, 0}, {2, 1}, {1, 2}, {1, 3}, {0, 4}}},
        LineCase{"SteepFallingLeftReversed", 0, 4, 2, 0, {{2, 0}, {2, 1}, {1, 2}, {1, 3}, {0, 4}}},
        LineCase{"ShallowFallingLeft", 4, 0, 0, 2, {{0, 2}, {1, 2}, {2, 1}, {3, 1}, {4, 0}}},
        LineCase{
            "ShallowFallingLeftReversed", 0, 2, 4, 0, {{0, 2}, {1, 2}, {2, 1}, {3, 1}, {4, 0}}},
        LineCase{"SinglePoint", 9, 9, 9, 9, {{9, 9}}},
        LineCase{"HorizontalPastLeft", -3, 0, 1, 0, {{0, 0}, {1, 0}}},
        LineCase{"HorizontalPastRight", 318, 199, 325, 199, {{318, 199}, {319, 199}}},
        LineCase{"VerticalPastTop", 0, -5, 0, 1, {{0, 0}, {0, 1}}},
        LineCase{"VerticalPastBottom", 319, 198, 319, 400, {{319, 198}, {319, 199}}},
        LineCase{"DiagonalIntoTheCorner", -2, -2, 1, 1, {{0, 0}, {1, 1}}},
        LineCase{"DiagonalOutOfTheCorner", 318, 198, 322, 202, {{318, 198}, {319, 199}}},
        LineCase{"WhollyAboveLeft", -10, -10, -1, -1, {}},
        LineCase{"RowBelow", 0, 200, 319, 200, {}}, LineCase{"ColumnRight", 320, 0, 320, 199, {}},
        LineCase{"PointOutside", -1, 0, -1, 0, {}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// The length, 32767 - (-32768) = 65535, does not fit in 16 signed bits. The map is ordered by x
// first, so its first and last entries are the row's two ends.
TEST_F(KitDrawing, HorizontalLineAcrossTheWhole16BitRangeFillsTheRow) {
  kit.DrawLine(1, -32768, 7, 32767, 7, 3);
  const PixelMap drawn = Drawn();
  EXPECT_EQ(drawn.size(), 320u);
  EXPECT_EQ(drawn.begin()->first, std::make_pair(0, 7));
  EXPECT_EQ(drawn.rbegin()->first, std::make_pair(319, 7));
}

TEST_F(KitDrawing, SteepLineFarOffTheLayerSetsOnlyItsPixelsOnIt) {
  // From (-100, -200) to (100, 200): y = 2x, so on the layer x runs 0..99
  // with two rows each; the ends and their tie-breaks are checked literally.
  kit.DrawLine(1, -100, -200, 100, 200, 4);
  const PixelMap drawn = Drawn();
  EXPECT_EQ(drawn.size(), 200u);
  EXPECT_EQ(drawn.count({0, 0}), 1u);
  EXPECT_EQ(drawn.count({50, 100}), 1u);
  // Row 199 falls at x = 99.5, and the tie goes to the upper end, so x is 99.
  EXPECT_EQ(drawn.count({99, 199}), 1u);
}

struct PointCase {
  int16_t x, y;
  bool drawn;
};

TEST_F(KitDrawing, PutPixelSkipsPointsOffTheLayer) {
  // Two opposite corners, then one step past each edge, then the extremes of the 16-bit range.
  const PointCase cases[] = {{0, 0, true},          {319, 199, true}, {-1, 0, false},
                             {320, 0, false},       {0, -1, false},   {0, 200, false},
                             {-32768, 32767, false}};
  for (const PointCase& c : cases) {
    // All cases share one layer, so the previous case's pixel has to go first.
    kit.FillBox(1, 0, 0, 319, 199, 0);
    kit.PutPixel(1, c.x, c.y, 0x2A0F);
    // The outer parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(Drawn(), (c.drawn ? PixelMap{{{c.x, c.y}, 0x0F}} : PixelMap{}))
        << "(" << c.x << ", " << c.y << ")";
  }
}

TEST_F(KitDrawing, FillBoxFillsBothEndsIncluded) {
  kit.FillBox(2, 10, 20, 12, 21, 150);
  EXPECT_EQ(Drawn(2), InColour({{10, 20}, {11, 20}, {12, 20}, {10, 21}, {11, 21}, {12, 21}}, 150));
}

TEST_F(KitDrawing, FillBoxOffTheLayerStopsDebugBuildsAndIsClippedOtherwise) {
  // In debug builds the call runs and dies in a child process; with NDEBUG it runs right here,
  // which lets the pixels be checked below.
  EXPECT_DEBUG_DEATH(kit.FillBox(1, -5, -5, 1, 1, 8), "");
  EXPECT_DEBUG_DEATH(kit.FillBox(1, 318, 198, 400, 300, 8), "");
#ifdef NDEBUG
  // Both boxes are still on the layer: -5..1 is cut to 0..1, and 318..400 by 198..300 to 318..319
  // by 198..199.
  EXPECT_EQ(
      Drawn(),
      InColour({{0, 0}, {1, 0}, {0, 1}, {1, 1}, {318, 198}, {319, 198}, {318, 199}, {319, 199}},
               8));
#endif
}

TEST_F(KitDrawing, LayersThatDoNotExistAreLeftAlone) {
  for (const int16_t layer : {int16_t{5}, int16_t{34}, int16_t{-1}}) {
    kit.DrawLine(layer, 0, 0, 10, 10, 1);
    kit.PutPixel(layer, 1, 1, 1);
    kit.PrintText(layer, "A", 0, 0, 1);
    // Layer 1 exists, so the check after the loop shows that the copy left it unchanged.
    kit.CopyLayer(layer, 1);
    EXPECT_TRUE(kit.LayerPixels(layer).empty());
  }
  EXPECT_TRUE(Drawn().empty());
}

// Text: the 8 x 8 glyphs laid side by side, set pixels only.
class KitText : public KitDrawing {
 protected:
  // What one character looks like on its own at (0, 0), as a reference.
  PixelMap Glyph(char c) {
    // Clears the last glyph, so that references do not pile up. Layer 1 is not touched, so a test
    // may call this after drawing there.
    kit.FillBox(3, 0, 0, 319, 199, 0);
    kit.PrintText(3, std::string_view(&c, 1), 0, 0, 15);
    return Drawn(3);
  }
  static PixelMap Shifted(const PixelMap& pixels, int dx, int dy) {
    PixelMap moved;
    for (const auto& [point, colour] : pixels) {
      const int x = point.first + dx;
      const int y = point.second + dy;
      // Dropping points off the layer makes this the expected result of clipping: a glyph moved to
      // x = 316 keeps only its columns 0 to 3.
      if (x >= 0 && x < 320 && y >= 0 && y < 200) {
        moved[{x, y}] = colour;
      }
    }
    return moved;
  }
};

// "Pr" drawn at (20, 10) on colour 9: the font's 'P' and 'r', pixel for pixel.
TEST_F(KitText, DrawsTheFontsGlyphsTheRightWayRound) {
  // Bit 7 of a glyph byte is the leftmost pixel: 0xFC is 11111100, drawn as "######..". Columns 8
  // to 15 belong to the second character.
  const std::vector<std::string> picture = {
      "######..........",  // 'P' 0xFC, 'r' 0x00
      ".##..##.........",  // 0x66, 0x00
      ".##..##.##.###..",  // 0x66, 0xDC
      ".#####...###.##.",  // 0x7C, 0x76
      ".##......##..##.",  // 0x60, 0x66
      ".##......##.....",  // 0x60, 0x60
      "####....####....",  // 0xF0, 0xF0
      "................",  // 0x00, 0x00
  };
  PixelMap expected;
  for (std::size_t row = 0; row < picture.size(); ++row) {
    for (std::size_t column = 0; column < picture[row].size(); ++column) {
      if (picture[row][column] == '#') {
        expected[{20 + static_cast<int>(column), 10 + static_cast<int>(row)}] = 15;
      }
    }
  }
  // With a background other than 0, clear glyph pixels painted as 0 would show up as extra
  // entries.
  kit.FillBox(1, 0, 0, 319, 199, 9);
  kit.PrintText(1, "Pr", 20, 10, 15);
  EXPECT_EQ(Drawn(1, 9), expected);
}

TEST_F(KitText, CharactersSitEightPixelsApartAndLeaveTheRestUntouched) {
  kit.FillBox(1, 0, 0, 319, 199, 9);
  kit.PrintText(1, "AB", 100, 50, 15);
  PixelMap expected = Shifted(Glyph('A'), 100, 50);
  for (const auto& [point, colour] : Shifted(Glyph('B'), 108, 50)) {
    expected[point] = colour;
  }
  // Two empty maps would also be equal, and prove nothing.
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(Drawn(1, 9), expected);  // everything else still colour 9
}

TEST_F(KitText, TextIsClippedAtEveryEdge) {
  const PixelMap w = Glyph('W');
  const struct {
    // Each edge is tried with the glyph partly over it and with it just wholly outside, where the
    // expected map is empty.
    int16_t x, y;
  } places[] = {{-4, 0}, {316, 0}, {0, -5}, {0, 196}, {-8, 0}, {320, 0}, {0, 200}, {0, -8}};
  for (const auto& place : places) {
    kit.FillBox(1, 0, 0, 319, 199, 0);
    kit.PrintText(1, "W", place.x, place.y, 15);
    EXPECT_EQ(Drawn(), Shifted(w, place.x, place.y)) << place.x << ", " << place.y;
  }
}

TEST_F(KitText, TextRunningOffTheRightEdgeDoesNotWrap) {
  // Ten characters need 80 pixels and only 20 are left in the row; wrapped text would land left of
  // x = 300 or outside rows 10 to 17.
  kit.PrintText(1, "WWWWWWWWWW", 300, 10, 15);
  for (const auto& [point, colour] : Drawn()) {
    EXPECT_GE(point.first, 300);
    EXPECT_GE(point.second, 10);
    EXPECT_LT(point.second, 18);
  }
  // Without this the loop would pass on a layer where nothing was drawn.
  EXPECT_FALSE(Drawn().empty());
}

TEST_F(KitText, SpacesDrawNothing) {
  kit.PrintText(1, "    ", 0, 0, 15);
  EXPECT_TRUE(Drawn().empty());
}

}  // namespace
}  // namespace fex
