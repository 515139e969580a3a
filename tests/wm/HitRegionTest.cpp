/*
 * Pins down, point by point, which region of a window's decoration HitRegionAt gives for a pointer
 * position, and which pointer shape PointerSlotOfRegion then picks for that region. The hit tests
 * pass a content rectangle and a table of points to one helper; the points sit mostly on both
 * sides of a border, so a strip moved by a single pixel fails. Ordinary, maximized, very low and
 * extreme rectangles are covered. The cases share no state and need no order.
 */
#include "wm/HitRegion.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "pointer/PointerShapes.h"
#include "wm/PointerChoice.h"

namespace fex {
namespace {

struct RegionCase {
  int16_t x, y;
  HitRegion region;
};

// The content's corners are given as x1, y1, x2, y2, and both ends belong to it: {100, 60, 179,
// 119} is 80 columns by 60 rows.
void ExpectRegions(Content c, std::initializer_list<RegionCase> cases) {
  for (const RegionCase& k : cases) {
    // A failure is reported at this line whichever table it came from, so the message carries the
    // point and the rectangle. EXPECT lets the remaining points run.
    EXPECT_EQ(HitRegionAt(k.x, k.y, c), k.region) << "(" << k.x << ", " << k.y << ") on " << c.x1
                                                  << ".." << c.x2 << " x " << c.y1 << ".." << c.y2;
  }
}

TEST(HitRegionAt, OrdinaryWindowFollowsItsDecoration) {
  // The borders follow from the corners. Side edges are 4 columns wide and run from Y1 to Y2 - 19
  // = 100; below that the corners take over. The top strip is Y1 - 23 .. Y1 - 20 = 37 .. 40, the
  // title Y1 - 19 .. Y1 - 2 = 41 .. 58. HIT_TOP and HIT_BOTTOM span X1 + 19 .. X2 - 19 = 119 ..
  // 160.
  ExpectRegions({100, 60, 179, 119},
                {
                    {98, 80, HIT_LEFT},
                    {99, 60, HIT_LEFT},
                    {96, 100, HIT_LEFT},  // Y2 - 19, the last row of the side edge
                    {98, 101, HIT_BOTTOM_LEFT},
                    {98, 123, HIT_BOTTOM_LEFT},
                    {180, 80, HIT_RIGHT},  // the inner column, beside the content
                    {181, 80, HIT_RIGHT},
                    {183, 100, HIT_RIGHT},
                    {180, 101, HIT_BOTTOM_RIGHT},
                    {119, 37, HIT_TOP},
                    {160, 40, HIT_TOP},
                    {118, 37, HIT_TOP_LEFT},
                    {77, 37, HIT_TOP_LEFT},  // the top strip reaches 19 columns past the frame
                    {76, 37, HIT_NONE},
                    {77, 41, HIT_NONE},
                    {96, 36, HIT_NONE},
                    {99, 59, HIT_TOP_LEFT},  // beside the title bar's bottom line
                    {161, 37, HIT_TOP_RIGHT},
                    {183, 59, HIT_TOP_RIGHT},
                    {184, 37, HIT_NONE},
                    {119, 41, HIT_TITLE},
                    {141, 58, HIT_TITLE},
                    {118, 41, HIT_NONE},  // menu box
                    {142, 50, HIT_NONE},  // separator
                    {143, 50, HIT_MIN_BUTTON},
                    {160, 58, HIT_MIN_BUTTON},
                    {161, 50, HIT_NONE},  // separator
                    {162, 50, HIT_MAX_BUTTON},
                    {179, 41, HIT_MAX_BUTTON},
                    {150, 59, HIT_NONE},  // the title bar's bottom line
                    {100, 60, HIT_CLIENT},
                    {179, 119, HIT_CLIENT},
                    {119, 120, HIT_BOTTOM},
                    {160, 123, HIT_BOTTOM},
                    {118, 120, HIT_BOTTOM_LEFT},
                    {161, 123, HIT_BOTTOM_RIGHT},
                    {183, 123, HIT_BOTTOM_RIGHT},
                    {184, 123, HIT_NONE},
                    {140, 124, HIT_NONE},
                });
}

TEST(HitRegionAt, MaximizedWindowLeavesOnlyTitleBarAndContent) {
  // The same offsets as in an ordinary window: the title spans X1 + 19 .. X2 - 38 = 19 .. 281, and
  // its rows begin at Y1 - 19 = 0. The frame strips would start at column -4 and row -4, outside
  // these points.
  ExpectRegions({0, 19, 319, 199}, {
                                       {0, 0, HIT_NONE},
                                       {18, 5, HIT_NONE},
                                       {19, 0, HIT_TITLE},
                                       {281, 17, HIT_TITLE},
                                       {282, 5, HIT_NONE},
                                       {283, 5, HIT_MIN_BUTTON},
                                       {300, 17, HIT_MIN_BUTTON},
                                       {301, 5, HIT_NONE},
                                       {302, 0, HIT_MAX_BUTTON},
                                       {319, 17, HIT_MAX_BUTTON},
                                       {150, 18, HIT_NONE},
                                       {0, 19, HIT_CLIENT},
                                       {319, 199, HIT_CLIENT},
                                   });
}

// The corner strips start at Y2 - 18 whatever the height, so regions overlap once the content is
// low, and the order of the tests decides.
TEST(HitRegionAt, LowWindowsLetTheLaterRegionWin) {
  // 19 rows: no side edge is left; the bottom corner strips start at Y1.
  ExpectRegions({100, 60, 179, 78}, {{98, 60, HIT_BOTTOM_LEFT}, {181, 60, HIT_BOTTOM_RIGHT}});
  // 18 rows: the bottom corner strips reach up beside the title bar.
  ExpectRegions({100, 60, 179, 77}, {{98, 59, HIT_BOTTOM_LEFT},
                                     {98, 58, HIT_TOP_LEFT},
                                     {181, 59, HIT_BOTTOM_RIGHT},
                                     {100, 60, HIT_CLIENT}});
  // No content rows: the bottom band lies right under the title bar.
  ExpectRegions({100, 60, 179, 59},
                {{130, 60, HIT_BOTTOM}, {130, 59, HIT_NONE}, {100, 60, HIT_BOTTOM_LEFT}});
  // With Y2 = 58 the bottom band starts at Y2 + 1 = 59 and covers the title bar's bottom line,
  // which otherwise gives HIT_NONE; row 58 stays title.
  ExpectRegions({100, 60, 179, 58}, {{130, 59, HIT_BOTTOM}, {130, 58, HIT_TITLE}});
}

TEST(HitRegionAt, FramesAtExtremeCoordinatesDoNotWrapAround) {
  // With 16-bit sums the strips beside X2 = 32767 would wrap to -32768 .. -32765,
  // and those beside X1 = -32768 to 32764 .. 32767.
  ExpectRegions(
      {32700, 10, 32767, 100},
      {{-32767, 50, HIT_NONE}, {32767, 50, HIT_CLIENT}, {32699, 50, HIT_LEFT}, {0, 50, HIT_NONE}});
  // Row -32750 is among the side edge's rows, which end at Y2 - 19 = -32719, so a wrapped X1 - 2 =
  // 32766 would show here as HIT_LEFT.
  ExpectRegions({-32768, -32768, -32700, -32700},
                {{32766, -32750, HIT_NONE}, {-32768, -32768, HIT_CLIENT}, {0, 0, HIT_NONE}});
}

TEST(PointerSlotOfRegion, EdgesAndCornersHaveTheirShapes) {
  // Opposite corners share a diagonal. The braced numbers compile only while HitRegion has a
  // fixed, signed underlying type.
  const struct {
    HitRegion region;
    PointerSlot slot;
  } cases[] = {
      {HIT_NONE, POINTER_ARROW},
      {HIT_LEFT, POINTER_HORIZONTAL},
      {HIT_RIGHT, POINTER_HORIZONTAL},
      {HIT_TOP, POINTER_VERTICAL},
      {HIT_BOTTOM, POINTER_VERTICAL},
      {HIT_TOP_LEFT, POINTER_DIAGONAL_1},
      {HIT_TOP_RIGHT, POINTER_DIAGONAL_2},
      {HIT_BOTTOM_LEFT, POINTER_DIAGONAL_2},
      {HIT_BOTTOM_RIGHT, POINTER_DIAGONAL_1},
      {HIT_TITLE, POINTER_ARROW},
      {HIT_MAX_BUTTON, POINTER_ARROW},
      {HIT_MIN_BUTTON, POINTER_ARROW},
      {HIT_CLIENT, POINTER_ARROW},
      // Numbers that are no region have no slot.
      {HitRegion{0}, PointerSlot{}},
      {HitRegion{10}, PointerSlot{}},
      {HitRegion{12}, PointerSlot{}},
      {HitRegion{16}, PointerSlot{}},
      {HitRegion{-1}, PointerSlot{}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PointerSlotOfRegion(c.region), c.slot) << static_cast<int>(c.region);
  }
}

}  // namespace
}  // namespace fex
