// Moves and resizes of the front window through whole passes: the examples with
// their bounds, the drag following the pointer back, and the click rule.

#include <vector>

#include "render/Colours.h"
#include "tests/shell/MainLoopFixture.h"
#include "wm/DragMode.h"

namespace fex {
namespace {

// Drives the shell with pointer positions and button states, one pass for each, and compares
// window rectangles, window order and the interaction state afterwards. A press on the front
// window's frame or title takes a snapshot of the edges and the pointer, and later held passes
// work out the new edges from that snapshot, not from the previous pass. PressLatch tells whether
// a held button may still start something: 0 leaves it open, -1 means the press is used up until
// the button is released. A press has to follow a pass with the button up to count as a new one.
struct Rect {
  int16_t x1, y1, x2, y2;
};

// A rectangle's ends are inclusive: X1 100 and X2 179 give a width of 80. The expected values
// carry width and height beside the edges, so both must be kept in step by a drag.
struct DragCase {
  const char* what;
  Rect start;               // the front window's content rectangle
  std::vector<Point> path;  // press at the first point, held through the rest
  WindowRect expected;      // Width, Height, X1, X2, Y1, Y2 after the last
};

TEST_F(MainLoopTest, MovesAndResizesFollowTheSnapshotWithinTheBounds) {
  // The edge moves as far as the pointer does from its press point, then is held to the bounds.
  // Left edge out: 98 to 90 is -8, so X1 goes from 100 to 92 and the width to 88. Past the least
  // width: 98 to 150 would put X1 at 152, but it stops at 108, where the width is 72. The greatest
  // width is 320. Heights run from -1 to 181, so the top edge may stop two rows below the bottom
  // one, at 121 over 119.
  const DragCase cases[] = {
      {"left edge out", {100, 60, 179, 119}, {{98, 80}, {90, 80}}, {88, 60, 92, 179, 60, 119}},
      {"left edge past the least width",
       {100, 60, 179, 119},
       {{98, 80}, {150, 80}},
       {72, 60, 108, 179, 60, 119}},
      {"left edge past the greatest width",
       {20, 60, 339, 119},
       {{18, 80}, {0, 80}},
       {320, 60, 20, 339, 60, 119}},
      {"right edge past the least width",
       {100, 60, 179, 119},
       {{181, 80}, {0, 80}},
       {72, 60, 100, 171, 60, 119}},
      {"right edge past the greatest width",
       {-20, 60, 279, 119},
       {{281, 80}, {319, 80}},
       {320, 60, -20, 299, 60, 119}},
      {"top edge below the bottom",
       {100, 60, 179, 119},
       {{140, 38}, {140, 130}},
       {80, -1, 100, 179, 121, 119}},
      {"top edge past the greatest height",
       {100, 60, 179, 230},
       {{140, 38}, {140, 0}},
       {80, 181, 100, 179, 50, 230}},
      {"bottom edge down",
       {100, 60, 179, 119},
       {{140, 121}, {140, 199}},
       {80, 138, 100, 179, 60, 197}},
      {"bottom edge past the greatest height",
       {100, 10, 179, 150},
       {{140, 152}, {140, 199}},
       {80, 181, 100, 179, 10, 190}},
      {"bottom edge above the top",
       {100, 60, 179, 119},
       {{140, 121}, {140, 0}},
       {80, -1, 100, 179, 60, 58}},
      {"top-left corner", {100, 60, 179, 119}, {{98, 38}, {90, 30}}, {88, 68, 92, 179, 52, 119}},
      {"top-left corner recomputes both sides",
       {100, 60, 179, 119},
       {{98, 38}, {90, 30}, {97, 38}},
       {81, 60, 99, 179, 60, 119}},
      {"top-left corner moved only up",
       {100, 60, 179, 119},
       {{98, 38}, {98, 30}},
       {80, 68, 100, 179, 52, 119}},
      {"top-right corner",
       {100, 60, 179, 119},
       {{170, 38}, {175, 30}},
       {85, 68, 100, 184, 52, 119}},
      {"bottom-left corner",
       {100, 60, 179, 119},
       {{98, 123}, {80, 110}},
       {98, 47, 82, 179, 60, 106}},
      {"bottom-right corner",
       {100, 60, 179, 119},
       {{183, 123}, {200, 140}},
       {97, 77, 100, 196, 60, 136}},
      {"move by the title", {100, 60, 179, 119}, {{130, 50}, {10, 5}}, {80, 60, -20, 59, 15, 74}},
      {"move by the title only down",
       {100, 60, 179, 119},
       {{130, 50}, {130, 70}},
       {80, 60, 100, 179, 80, 139}},
  };
  for (const DragCase& c : cases) {
    SCOPED_TRACE(c.what);
    Pass(5, 195);  // button up: the previous case has ended
    // Window 1 is put where no point of any path touches it, so each press can only meet the front
    // window or the desktop.
    Place(1, 230, 150, 310, 190);
    Place(4, c.start.x1, c.start.y1, c.start.x2, c.start.y2);
    for (const Point& p : c.path) {
      Pass(p.x, p.y, true);
    }
    EXPECT_EQ(Window(4).NormalRect, c.expected);
    // The window is not maximized, so the rectangle shown and the one kept for restoring must
    // agree after a drag.
    EXPECT_EQ(Window(4).DisplayedRect, c.expected);
    // The order lists the front window first, and the window placed as 4 appears in it as 2.
    EXPECT_EQ(Order(), (std::vector<int16_t>{2, 1}));
  }
}

TEST_F(MainLoopTest, TheDragUpdateRedrawsTheFrontWindowAtItsNewPlace) {
  PlaceExampleWindows();
  // The pointer goes 120 columns left and 45 rows up, so X1 becomes 100 - 120 = -20 and Y1 becomes
  // 60 - 45 = 15. The window hangs off the left side, and its first visible column is 0.
  Drag({{130, 50}, {10, 5}});
  // Right after the pass that moved it: its old place shows the wallpaper,
  // its new place its (black) content.
  EXPECT_EQ(Window(4).NormalRect, (WindowRect{80, 60, -20, 59, 15, 74}));
  EXPECT_EQ(Screen(170, 110), COLOUR_WALLPAPER);
  EXPECT_EQ(Screen(0, 20), 0);
  EXPECT_EQ(Screen(59, 74), 0);
}

TEST_F(MainLoopTest, ADragFollowsThePointerAllTheWayBack) {
  PlaceExampleWindows();
  // 98 to 30 is 68 columns left, so X1 becomes 32 and the width 80 + 68 = 148.
  Drag({{98, 80}, {30, 80}});
  EXPECT_EQ(Window(4).NormalRect, (WindowRect{148, 60, 32, 179, 60, 119}));
  Pass(98, 80, true);  // back at the press column
  EXPECT_EQ(Window(4).NormalRect, (WindowRect{80, 60, 100, 179, 60, 119}));
  // One column right of the press point gives X1 101. Had the edge drifted on the way back, this
  // would be off as well.
  Pass(99, 80, true);
  EXPECT_EQ(Window(4).NormalRect, (WindowRect{79, 60, 101, 179, 60, 119}));
  Pass(98, 80, true);
  EXPECT_EQ(Window(4).NormalRect, (WindowRect{80, 60, 100, 179, 60, 119}));
  // The release ends the resize; without it the next press would only continue the held button.
  Pass(98, 80, false);

  Drag({{130, 50}, {140, 70}, {130, 50}});
  EXPECT_EQ(Window(4).NormalRect, (WindowRect{80, 60, 100, 179, 60, 119}));
  EXPECT_EQ(Window(4).DisplayedRect, (WindowRect{80, 60, 100, 179, 60, 119}));
}

TEST_F(MainLoopTest, ADragRedrawsOnlyWhenThePointerMovedInItsAxes) {
  PlaceExampleWindows();
  // Puts the pointer in place first, so that the idle pass counted next has no pointer movement in
  // it.
  Pass(98, 80);
  const long idleStart = host_.Presents();
  Pass(98, 80);
  // What a pass presents with nothing changed. It is measured, not written as a number, so the
  // comparisons below hold whatever a plain pass costs.
  const long idlePass = host_.Presents() - idleStart;

  Drag({{98, 80}, {90, 80}});
  const auto presentsOfPass = [&](int x, int y) {
    const long before = host_.Presents();
    Pass(x, y, true);
    return host_.Presents() - before;
  };
  EXPECT_EQ(presentsOfPass(90, 80), idlePass);  // not moved since the last update
  EXPECT_EQ(presentsOfPass(90, 95), idlePass);  // a left edge does not follow y
  EXPECT_EQ(Window(4).NormalRect, (WindowRect{88, 60, 92, 179, 60, 119}));
  // One column is enough for a redraw: X1 follows from 92 to 93. The row has no part in it, as 95
  // is also the row of the pass before.
  EXPECT_GT(presentsOfPass(91, 95), idlePass);
  EXPECT_EQ(Window(4).NormalRect, (WindowRect{87, 60, 93, 179, 60, 119}));
}

TEST_F(MainLoopTest, ASnapshotTakesOnlyTheEdgesItsDragFollows) {
  PlaceExampleWindows();
  // A left edge needs only X1 and the press column. The other fields are still 0 in a fresh
  // fixture, which shows that this drag did not write them.
  Drag({{98, 80}});
  EXPECT_EQ(interaction().ActiveDrag, DRAG_LEFT);
  EXPECT_EQ(interaction().StartX1, 100);
  EXPECT_EQ(interaction().PressX, 98);
  EXPECT_EQ(interaction().StartX2, 0);
  EXPECT_EQ(interaction().StartY1, 0);
  EXPECT_EQ(interaction().StartY2, 0);
  EXPECT_EQ(interaction().PressY, 0);
  Pass(98, 80, false);
  EXPECT_EQ(interaction().ActiveDrag, DRAG_NONE);
  EXPECT_EQ(interaction().PressLatch, 0);

  // A move shifts all four edges, so its snapshot takes all of them and both press coordinates.
  Drag({{130, 50}});
  EXPECT_EQ(interaction().ActiveDrag, DRAG_MOVE);
  EXPECT_EQ(interaction().StartX1, 100);
  EXPECT_EQ(interaction().StartX2, 179);
  EXPECT_EQ(interaction().StartY1, 60);
  EXPECT_EQ(interaction().StartY2, 119);
  EXPECT_EQ(interaction().PressX, 130);
  EXPECT_EQ(interaction().PressY, 50);
}

TEST_F(MainLoopTest, APressOnContentMenuBoxOrDesktopStartsNothing) {
  PlaceExampleWindows();
  // The points are the content, the menu box and the bare desktop, in that order.
  for (const Point p : {Point{140, 90}, Point{110, 50}, Point{20, 20}}) {
    Drag({p, {p.x + 30, p.y + 20}});
    // The press is used up although nothing started, so moving on with the button held cannot turn
    // it into a drag.
    EXPECT_EQ(interaction().PressLatch, -1);
    EXPECT_EQ(interaction().ActiveDrag, DRAG_NONE);
    EXPECT_EQ(Window(4).NormalRect, (WindowRect{80, 60, 100, 179, 60, 119}));
    EXPECT_EQ(Order(), (std::vector<int16_t>{2, 1}));
    // Lets go, so that the next point gets a press of its own.
    Pass(p.x, p.y, false);
  }
}

TEST_F(MainLoopTest, APressOnAWindowBehindBringsItFrontThenMovesItNextPass) {
  Place(4, 150, 100, 229, 159);  // window 1 stays at 50..200 x 50..150 behind it
  Pass(100, 40, true);           // window 1's title area, clear of window 4
  EXPECT_EQ(Order(), (std::vector<int16_t>{1, 2}));
  // The latch stays open after the window is raised. That lets the next pass take the same held
  // button as a press on the new front window.
  EXPECT_EQ(interaction().PressLatch, 0);
  EXPECT_EQ(interaction().ActiveDrag, DRAG_NONE);
  EXPECT_EQ(Window(1).NormalRect, (WindowRect{151, 101, 50, 200, 50, 150}));

  Pass(100, 40, true);
  EXPECT_EQ(interaction().FrontWindow, 1);
  EXPECT_EQ(interaction().PressLatch, -1);
  EXPECT_EQ(interaction().ActiveDrag, DRAG_MOVE);

  // The snapshot was taken in the second pass at 100, 40, so the window moves by 10 and 5: X1 50
  // to 60, Y1 50 to 55.
  Pass(110, 45, true);
  EXPECT_EQ(Window(1).NormalRect, (WindowRect{151, 101, 60, 210, 55, 155}));
  EXPECT_EQ(Window(4).NormalRect, (WindowRect{80, 60, 150, 229, 100, 159}));
}

TEST_F(MainLoopTest, AClickRuleOnAFrameRowStartsNothingOnTheNewFrontWindow) {
  // Row Y2 + 4 of the front window is its bottom edge, but the box it is found
  // by stops a row short, so the press finds window 1 behind it.
  Place(4, 100, 60, 179, 119);
  // Row 123 is 119 + 4. It also lies in window 1's content, which spans rows 50 to 150.
  Pass(140, 123, true);
  EXPECT_EQ(Order(), (std::vector<int16_t>{1, 2}));
  EXPECT_EQ(interaction().ActiveDrag, DRAG_NONE);
  Pass(140, 123, true);  // taken up again: window 1's content, which starts nothing
  EXPECT_EQ(interaction().PressLatch, -1);
  EXPECT_EQ(interaction().ActiveDrag, DRAG_NONE);
  // Moves the held pointer on to show that neither window follows it.
  Pass(140, 140, true);
  EXPECT_EQ(Window(1).NormalRect, (WindowRect{151, 101, 50, 200, 50, 150}));
  EXPECT_EQ(Window(4).NormalRect, (WindowRect{80, 60, 100, 179, 60, 119}));
}

TEST_F(MainLoopTest, TheTopLeftStripBeyondTheFrameStartsAResize) {
  PlaceExampleWindows();
  // Column 80 is 20 left of X1. The edge moves by the pointer's 10 columns, from 100 to 90, and
  // does not jump to the pointer. The row does not change, so Y1 stays 60.
  Drag({{80, 38}, {70, 38}});
  EXPECT_EQ(Window(4).NormalRect, (WindowRect{90, 60, 90, 179, 60, 119}));
}

TEST_F(MainLoopTest, TabEndsAMoveUnderWayWithoutCarryingItOver) {
  Place(4, 100, 60, 179, 119);  // window 1 behind at 50..200 x 50..150
  Drag({{130, 50}, {140, 60}});
  ASSERT_EQ(Window(4).NormalRect, (WindowRect{80, 60, 110, 189, 70, 129}));
  // The key is queued before the pass that reads it. In that pass the pointer also moves by 10 and
  // 10, yet window 4 stays where the last drag update left it.
  host_.PushKey("\t");
  Pass(150, 70, true);
  EXPECT_EQ(Order(), (std::vector<int16_t>{1, 2}));
  EXPECT_EQ(interaction().ActiveDrag, DRAG_NONE);
  // The button is still down, but its press is used up, so the next held pass starts nothing on
  // window 1.
  EXPECT_EQ(interaction().PressLatch, -1);
  Pass(160, 80, true);
  EXPECT_EQ(Window(1).NormalRect, (WindowRect{151, 101, 50, 200, 50, 150}));
  EXPECT_EQ(Window(1).DisplayedRect, (WindowRect{151, 101, 50, 200, 50, 150}));
  EXPECT_EQ(Window(4).NormalRect, (WindowRect{80, 60, 110, 189, 70, 129}));
  Pass(160, 80, false);
  // Only the release opens the latch again for a new press.
  EXPECT_EQ(interaction().PressLatch, 0);
  EXPECT_EQ(Window(1).NormalRect, (WindowRect{151, 101, 50, 200, 50, 150}));
}

}  // namespace
}  // namespace fex
