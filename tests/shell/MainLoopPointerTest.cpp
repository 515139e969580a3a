// The pointer shape chosen in every pass from the region under the pointer:
// installed exactly when the region number changes, and left alone while a
// move or resize is under way.

#include "tests/shell/MainLoopFixture.h"
#include "wm/HitRegion.h"

namespace fex {
namespace {

class PointerChoiceTest : public MainLoopTest {
 protected:
  void SetUp() override {
    MainLoopTest::SetUp();
    PlaceExampleWindows();
  }
  // Whether the pass at (x, y) installed a pointer: Installed is cleared first.
  bool Installs(int x, int y, bool down = false) {
    system().pointers.Installed = PointerSlot{};
    Pass(x, y, down);
    return system().pointers.Installed != PointerSlot{};
  }
};

TEST_F(PointerChoiceTest, TheFirstPassInstallsAPointerOverTheBareDesktop) {
  EXPECT_TRUE(Installs(5, 5));
  EXPECT_EQ(interaction().PointerRegion, HIT_NONE);
  ExpectPointer(POINTER_ARROW, 0, 0);
}

TEST_F(PointerChoiceTest, EachRegionShowsItsShapeWithItsHotSpot) {
  const struct {
    Point at;
    HitRegion region;
    PointerSlot slot;
    int hotX, hotY;
  } cases[] = {
      {{98, 80}, HIT_LEFT, POINTER_HORIZONTAL, 3, 3},
      {{181, 80}, HIT_RIGHT, POINTER_HORIZONTAL, 3, 3},
      {{119, 37}, HIT_TOP, POINTER_VERTICAL, 2, 5},
      {{140, 121}, HIT_BOTTOM, POINTER_VERTICAL, 2, 5},
      {{118, 37}, HIT_TOP_LEFT, POINTER_DIAGONAL_1, 2, 4},
      {{170, 38}, HIT_TOP_RIGHT, POINTER_DIAGONAL_2, 2, 4},
      {{98, 123}, HIT_BOTTOM_LEFT, POINTER_DIAGONAL_2, 2, 4},
      {{183, 123}, HIT_BOTTOM_RIGHT, POINTER_DIAGONAL_1, 2, 4},
      {{130, 50}, HIT_TITLE, POINTER_ARROW, 0, 0},
      {{170, 50}, HIT_MAX_BUTTON, POINTER_ARROW, 0, 0},
      {{150, 50}, HIT_MIN_BUTTON, POINTER_ARROW, 0, 0},
      {{140, 90}, HIT_CLIENT, POINTER_ARROW, 0, 0},
      {{240, 160}, HIT_NONE, POINTER_ARROW, 0, 0},  // on window 1, behind
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.region));
    Pass(5, 5);
    // Start from a shape no region shows, so the arrow cases show too.
    system().pointers.Installed = POINTER_HAND;
    Pass(c.at.x, c.at.y);
    EXPECT_EQ(interaction().PointerRegion, c.region);
    if (c.region == HIT_NONE) {
      EXPECT_EQ(system().pointers.Installed, POINTER_HAND);  // still HIT_NONE: nothing installed
    } else {
      ExpectPointer(c.slot, c.hotX, c.hotY);
    }
  }
}

TEST_F(PointerChoiceTest, AChangeOfRegionInstallsEvenTheSameShape) {
  Pass(130, 50);
  EXPECT_TRUE(Installs(130, 59));  // the title bar's bottom line
  EXPECT_EQ(interaction().PointerRegion, HIT_NONE);
  EXPECT_TRUE(Installs(130, 60));
  EXPECT_EQ(interaction().PointerRegion, HIT_CLIENT);
  EXPECT_FALSE(Installs(131, 61));
  EXPECT_FALSE(Installs(179, 119));
}

TEST_F(PointerChoiceTest, AResizeKeepsItsPointerUntilARegionIsEntered) {
  Pass(98, 80, true);
  ExpectPointer(POINTER_HORIZONTAL, 3, 3);
  EXPECT_FALSE(Installs(60, 80, true));
  EXPECT_EQ(interaction().PointerRegion, HIT_NONE);
  EXPECT_FALSE(Installs(60, 190, true));  // over the bare desktop
  EXPECT_FALSE(Installs(60, 190));        // the release: the pass began mid-resize
  EXPECT_FALSE(Installs(60, 190));        // HIT_NONE again
  EXPECT_EQ(system().pointers.Installed, PointerSlot{});
  EXPECT_EQ(host_.Mouse().HotX(), 6);
  EXPECT_TRUE(Installs(100, 80));  // the content, now at X1 62
  ExpectPointer(POINTER_ARROW, 0, 0);
}

TEST_F(PointerChoiceTest, AHeldTitleButtonKeepsTheTestGoing) {
  Pass(170, 50, true);
  EXPECT_TRUE(Installs(130, 50, true));
  EXPECT_EQ(interaction().PointerRegion, HIT_TITLE);
  EXPECT_TRUE(Installs(98, 80, true));
  ExpectPointer(POINTER_HORIZONTAL, 3, 3);
}

}  // namespace
}  // namespace fex
