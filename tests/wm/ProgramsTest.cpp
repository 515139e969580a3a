/*
 * Exercises the program table, the front-to-back order and the hit test over them, on a headless
 * host that needs no display. The fixture brings the kit into graphics mode before a test creates
 * programs, because creating and raising them also paints. The tests then read the tables directly
 * and compare them with the order expected. ZOrderList maps a position to a program and ZPos maps
 * back, so the two must be changed together. Painting is observed through the host's count of
 * presents and the pixels of the screen layer.
 */
#include "wm/Programs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/headless/HeadlessHost.h"
#include "pc/Kit.h"
#include "render/Layers.h"
#include "wm/Interaction.h"
#include "wm/WindowTable.h"

namespace fex {
namespace {

// The members are declared in dependency order: the kit holds on to the host and the desktop is
// built on the kit, so moving a declaration would hand out a reference to an object not yet
// constructed.
class ProgramsTest : public ::testing::Test {
 protected:
  ProgramsTest() {
    kit.InitLayers(LAYER_COUNT, 0);
    kit.EnterGraphicsMode();
    kit.SetSolidPut();
  }

  // Each new program goes to the front, so Create(4) leaves the order 4, 3, 2, 1. The results are
  // not checked here; a test that depends on them checks the count or the order.
  void Create(int count) {
    for (int i = 0; i < count; ++i) {
      CreateProgram(desktop, "DEMO", 0, "", "");
    }
  }
  // Positions 1..ProgramCount, front first.
  std::vector<int16_t> Order() const {
    const Tables& t = desktop.tables;
    return {t.ZOrderList.begin() + 1, t.ZOrderList.begin() + 1 + t.ProgramCount};
  }
  // Checks that ZPos is the inverse of ZOrderList. With the order 2, 4, 3, 1, program 4 must have
  // ZPos 2.
  void ExpectZPosMatchesOrder() const {
    const Tables& t = desktop.tables;
    for (int16_t i = 1; i <= t.ProgramCount; ++i) {
      EXPECT_EQ(t.ProgramTable[t.ZOrderList[i]].ZPos, i) << "position " << i;
    }
  }
  // Corners are inclusive, so 100..179 is 80 columns wide. The record keeps width and height
  // first, then both x values, then both y values. The displayed rectangle is a separate copy and
  // would stay at the old place without the sync.
  void Place(int16_t window, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    desktop.tables.WindowTable[window].NormalRect = {
        static_cast<int16_t>(x2 - x1 + 1), static_cast<int16_t>(y2 - y1 + 1), x1, x2, y1, y2};
    SyncDisplayedRect(desktop.tables, window);
  }

  HeadlessHost host;
  Kit kit{host};
  Desktop desktop{kit};
};

// A program owns three consecutive windows: program 1 has windows 1..3 and program 10 has 28..30.
// Window n draws on layer n + 3, and all three start with the same rectangle.
TEST_F(ProgramsTest, CreateProgramFillsItsSlotAndThreeWindows) {
  ASSERT_EQ(CreateProgram(desktop, "DUMMY1", 7, "text", "data"), YES);
  const Tables& t = desktop.tables;
  EXPECT_EQ(t.ProgramCount, 1);
  const ProgramRecord& p = t.ProgramTable[1];
  EXPECT_EQ(p.InUse, -1);
  EXPECT_EQ(p.Name.Text(), "DUMMY1");
  EXPECT_EQ(p.ArgValue, 7);
  EXPECT_EQ(p.ArgText.Text(), "text");
  EXPECT_EQ(p.ArgData.Text(), "data");
  EXPECT_EQ(p.Reserved1, -1);
  EXPECT_EQ(p.Reserved2, 0);
  EXPECT_EQ(p.Reserved3, 0);
  EXPECT_EQ(p.Reserved4, 1);
  EXPECT_EQ(p.ZPos, 1);
  const char* names[] = {"P1", "P2", "P3"};
  for (int16_t n = 1; n <= 3; ++n) {
    const WindowRecord& w = t.WindowTable[n];
    EXPECT_EQ(w.Name.Text(), names[n - 1]);
    EXPECT_EQ(w.Title.Text(), "Program #1");
    EXPECT_EQ(w.Layer, n + 3);
    EXPECT_EQ(w.Maximized, 0);
    EXPECT_EQ(w.DisplayedRect, (WindowRect{151, 101, 50, 200, 50, 150}));
  }
}

// Fills the table to its limit, then checks that a refused creation has no side effects on the
// count, the order, the screen or the presents.
TEST_F(ProgramsTest, TenProgramsFillEveryWindowAndTheEleventhIsRefused) {
  Create(10);
  const Tables& t = desktop.tables;
  EXPECT_EQ(t.ProgramCount, 10);
  EXPECT_EQ(Order(), (std::vector<int16_t>{10, 9, 8, 7, 6, 5, 4, 3, 2, 1}));
  ExpectZPosMatchesOrder();
  for (int16_t n = 1; n <= MAX_WINDOWS; ++n) {
    EXPECT_EQ(t.WindowTable[n].Layer, n + 3);
  }
  EXPECT_EQ(t.WindowTable[28].Title.Text(), "Program #10");
  EXPECT_EQ(t.WindowTable[30].Title.Text(), "Program #10");
  // A full table yields 11, one past the last slot, so a caller must compare the result with the
  // limit before using it as an index.
  EXPECT_EQ(FirstFreeProgramSlot(t), 11);

  // The pixels are copied out first, so that later painting cannot change what they are compared
  // with.
  const std::vector<uint8_t> screenBefore(kit.LayerPixels(SCREEN_LAYER).begin(),
                                          kit.LayerPixels(SCREEN_LAYER).end());
  const long presentsBefore = host.Presents();
  EXPECT_EQ(CreateProgram(desktop, "ELEVEN", 0, "", ""), NO);
  EXPECT_EQ(t.ProgramCount, 10);
  EXPECT_EQ(Order(), (std::vector<int16_t>{10, 9, 8, 7, 6, 5, 4, 3, 2, 1}));
  // Positions start at 1, so entry 0 is no program's place and must stay 0.
  EXPECT_EQ(t.ZOrderList[0], 0);
  ExpectZPosMatchesOrder();
  EXPECT_EQ(host.Presents(), presentsBefore);
  EXPECT_TRUE(
      std::equal(screenBefore.begin(), screenBefore.end(), kit.LayerPixels(SCREEN_LAYER).begin()));
}

TEST_F(ProgramsTest, FirstFreeSlotIsTheLowestNotInUse) {
  EXPECT_EQ(FirstFreeProgramSlot(desktop.tables), 1);
  Create(3);
  EXPECT_EQ(FirstFreeProgramSlot(desktop.tables), 4);
  // Any value other than -1 counts as free.
  desktop.tables.ProgramTable[2].InUse = 1;
  EXPECT_EQ(FirstFreeProgramSlot(desktop.tables), 2);
}

// Programs ahead of the raised one move back by one and those behind it keep their place. Raising
// program 2 from position 3 shifts 4 and 3, while 1 stays at position 4.
TEST_F(ProgramsTest, BringToFrontMovesOnlyThoseInFront) {
  Create(4);
  ASSERT_EQ(Order(), (std::vector<int16_t>{4, 3, 2, 1}));
  BringToFront(desktop, 2);  // position 3 of 4
  EXPECT_EQ(Order(), (std::vector<int16_t>{2, 4, 3, 1}));
  ExpectZPosMatchesOrder();
  BringToFront(desktop, 1);  // the back-most
  EXPECT_EQ(Order(), (std::vector<int16_t>{1, 2, 4, 3}));
  ExpectZPosMatchesOrder();
}

TEST_F(ProgramsTest, BringToFrontOfTheFrontProgramStillRepaints) {
  Create(2);
  const long before = host.Presents();
  // Spoils the frame layer with colour 40. Pixel 0 lies outside both windows, so if the old frame
  // were reused, the 40 would show there.
  kit.FillBox(FRAME_LAYER, 0, 0, 319, 199, 40);
  BringToFront(desktop, 2);
  EXPECT_EQ(Order(), (std::vector<int16_t>{2, 1}));
  EXPECT_GT(host.Presents(), before);
  // Recomposed from the wallpaper layer (black here), not drawn over the old frame.
  EXPECT_EQ(kit.LayerPixels(SCREEN_LAYER)[0], 0);
}

// Tab ends a drag only where it brings another program to the front: with
// one program the front window stays, and so does what the mouse does to it.
TEST(TabRule, EndsADragOnlyWhenAnotherProgramComesToTheFront) {
  const struct {
    int programs;
    DragMode after;
  } cases[] = {
      {0, DRAG_MOVE},
      {1, DRAG_MOVE},
      {2, DRAG_NONE},
      {3, DRAG_NONE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.programs);
    // Built anew for each row, because the number of programs is what the row varies and nothing
    // may carry over.
    HeadlessHost host;
    Kit kit{host};
    kit.InitLayers(LAYER_COUNT, 0);
    kit.EnterGraphicsMode();
    kit.SetSolidPut();
    Desktop desktop{kit};
    for (int i = 0; i < c.programs; ++i) {
      CreateProgram(desktop, "DEMO", 0, "", "");
    }
    Interaction interaction;
    // Starts from a running drag, so a drag left alone can be told from one that was ended.
    interaction.ActiveDrag = DRAG_MOVE;
    ApplyTabRule(desktop, interaction);
    EXPECT_EQ(interaction.ActiveDrag, c.after);
  }
}

// The box tested spans X1 - 4 .. X2 + 4 and Y1 - 22 .. Y2 + 3. For the front window that is
// 96..183 by 38..122, and for window 1 it is 46..204 by 28..153. A point that misses the front box
// falls through to the program behind it.
TEST_F(ProgramsTest, FindProgramAtTestsTheBoxFrontFirst) {
  Create(2);
  Place(4, 100, 60, 179, 119);  // front; window 1 stays at 50..200 x 50..150 behind it
  const struct {
    int16_t x, y, program;
  } cases[] = {
      {120, 80, 2},   // on both: the front one wins
      {96, 80, 2},    // outermost frame column X1 - 4 belongs to the box
      {183, 80, 2},   // and X2 + 4
      {95, 80, 1},    //
      {150, 37, 1},   // the front window's outermost row Y1 - 23 does not
      {150, 38, 2},   //
      {150, 123, 1},  // nor Y2 + 4
      {150, 122, 2},  //
      {46, 100, 1},   // window 1's own outermost column
      {45, 100, 0},   // one outside it, on the bare desktop
      {100, 27, 0},   // window 1's outermost row
      {100, 28, 1},   //
      {100, 153, 1},  //
      {100, 154, 0},  //
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FindProgramAt(desktop.tables, c.x, c.y), c.program) << c.x << ", " << c.y;
  }
}

// Program numbers start at 1, which leaves 0 free to mean that no program was hit.
TEST_F(ProgramsTest, FindProgramAtOnAnEmptyDesktopFindsNothing) {
  EXPECT_EQ(FindProgramAt(desktop.tables, 100, 100), 0);
}

}  // namespace
}  // namespace fex
