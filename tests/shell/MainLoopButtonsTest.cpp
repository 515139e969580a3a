// The title buttons through whole passes: maximize and restore, the minimize
// button, and the faces that follow the held pointer. The bottom-right pixel of
// a button tells its face: dark grey when released, light grey when pressed.

#include <vector>

#include "render/Colours.h"
#include "tests/shell/MainLoopFixture.h"
#include "wm/DragMode.h"
#include "wm/HitRegion.h"

namespace fex {
namespace {

// With the front window at X2 179, Y1 60: the maximize button spans columns
// 162..179, the minimize button 143..160, both rows 41..58.
constexpr Point kMaxButton{170, 50};
constexpr Point kMinButton{150, 50};
constexpr Point kTitle{130, 50};
constexpr Point kMaxFaceCorner{179, 58};
constexpr Point kMinFaceCorner{160, 58};

const WindowRect kExampleRect{80, 60, 100, 179, 60, 119};
const WindowRect kMaximizedRect{320, 181, 0, 319, 19, 199};

class TitleButtonsTest : public MainLoopTest {
 protected:
  void SetUp() override {
    MainLoopTest::SetUp();
    PlaceExampleWindows();
  }
  uint8_t Face(Point corner) const { return Screen(corner.x, corner.y); }
  void Press(Point p) { Pass(p.x, p.y, true); }
  void Hold(Point p) { Pass(p.x, p.y, true); }
  void Release(Point p) { Pass(p.x, p.y, false); }
};

TEST_F(TitleButtonsTest, AClickOnMaximizeCoversTheScreenAndRestoreBringsBackTheRect) {
  Press(kMaxButton);
  EXPECT_EQ(interaction().ActiveDrag, DRAG_MAX_BUTTON);
  EXPECT_EQ(Face(kMaxFaceCorner), COLOUR_LIGHT_GREY);
  Release(kMaxButton);
  EXPECT_EQ(Window(4).Maximized, 1);
  EXPECT_EQ(Window(4).DisplayedRect, kMaximizedRect);
  EXPECT_EQ(Window(4).NormalRect, kExampleRect);
  EXPECT_EQ(interaction().FaceRegion, HitRegion{});
  EXPECT_EQ(Screen(0, 199), 0);  // content, no wallpaper left
  EXPECT_EQ(Screen(319, 17), COLOUR_DARK_GREY);

  // The restore button sits where the maximize button of the full screen is.
  Press({310, 5});
  EXPECT_EQ(interaction().ActiveDrag, DRAG_RESTORE_BUTTON);
  EXPECT_EQ(Screen(319, 17), COLOUR_LIGHT_GREY);
  Release({310, 5});
  EXPECT_EQ(Window(4).Maximized, 0);
  EXPECT_EQ(Window(4).DisplayedRect, kExampleRect);
  EXPECT_EQ(Window(4).NormalRect, kExampleRect);
  EXPECT_EQ(interaction().FaceRegion, HitRegion{});
  EXPECT_EQ(Screen(0, 199), COLOUR_WALLPAPER);
  EXPECT_EQ(Screen(140, 90), 0);
}

TEST_F(TitleButtonsTest, AMaximizedWindowIsNeitherMovedNorResized) {
  Press(kMaxButton);
  Release(kMaxButton);
  ASSERT_EQ(Window(4).Maximized, 1);
  // Its frame lies off the screen; the title area and the content start nothing.
  for (const Point p : {Point{100, 5}, Point{60, 17}, Point{160, 100}}) {
    Drag({p, {p.x - 40, p.y - 3}});
    EXPECT_EQ(interaction().ActiveDrag, DRAG_NONE);
    Release({p.x - 40, p.y - 3});
    EXPECT_EQ(Window(4).DisplayedRect, kMaximizedRect);
    EXPECT_EQ(Window(4).NormalRect, kExampleRect);
  }
  // The minimize button still shows its faces.
  Press({290, 5});
  EXPECT_EQ(interaction().ActiveDrag, DRAG_MIN_BUTTON);
  EXPECT_EQ(Screen(300, 17), COLOUR_LIGHT_GREY);
  Release({290, 5});
  EXPECT_EQ(Window(4).Maximized, 1);
}

TEST_F(TitleButtonsTest, TheHeldFaceFollowsThePointerAndOnlyAPressedReleaseActs) {
  Press(kMaxButton);
  Hold(kMaxButton);  // no change: the pass's recomposition shows the released face
  EXPECT_EQ(Face(kMaxFaceCorner), COLOUR_DARK_GREY);
  Hold(kTitle);
  EXPECT_EQ(interaction().FaceRegion, HIT_TITLE);
  EXPECT_EQ(Face(kMaxFaceCorner), COLOUR_DARK_GREY);
  Hold(kMaxButton);
  EXPECT_EQ(Face(kMaxFaceCorner), COLOUR_LIGHT_GREY);
  Release(kMaxButton);
  EXPECT_EQ(Window(4).Maximized, 1);
}

TEST_F(TitleButtonsTest, AReleaseOffTheButtonDoesNothingAndKeepsTheFaceRegion) {
  Press(kMaxButton);
  Hold(kTitle);
  Release(kTitle);
  EXPECT_EQ(Window(4).Maximized, 0);
  EXPECT_EQ(Window(4).DisplayedRect, kExampleRect);
  EXPECT_EQ(interaction().FaceRegion, HIT_TITLE);
  EXPECT_EQ(interaction().ActiveDrag, DRAG_NONE);
}

TEST_F(TitleButtonsTest, TheMinimizeButtonChangesNothingButItsFace) {
  Press(kMinButton);
  EXPECT_EQ(interaction().ActiveDrag, DRAG_MIN_BUTTON);
  EXPECT_EQ(interaction().FaceRegion, HIT_MIN_BUTTON);
  EXPECT_EQ(Face(kMinFaceCorner), COLOUR_LIGHT_GREY);
  Hold(kMinButton);
  EXPECT_EQ(Face(kMinFaceCorner), COLOUR_DARK_GREY);
  Release({10, 190});
  EXPECT_EQ(interaction().FaceRegion, HitRegion{});
  EXPECT_EQ(Window(4).Maximized, 0);
  EXPECT_EQ(Window(4).DisplayedRect, kExampleRect);
  EXPECT_EQ(Window(4).NormalRect, kExampleRect);
  EXPECT_EQ(Order(), (std::vector<int16_t>{2, 1}));
  EXPECT_EQ(Face(kMinFaceCorner), COLOUR_DARK_GREY);
}

TEST_F(TitleButtonsTest, AMaximizeReleasedOverMinimizeLeavesItsNextPressWithoutFace) {
  Press(kMaxButton);
  Hold(kMinButton);
  Release(kMinButton);
  EXPECT_EQ(Window(4).Maximized, 0);
  EXPECT_EQ(interaction().FaceRegion, HIT_MIN_BUTTON);

  Press(kMinButton);
  EXPECT_EQ(interaction().ActiveDrag, DRAG_MIN_BUTTON);
  EXPECT_EQ(Face(kMinFaceCorner), COLOUR_DARK_GREY);
  Hold(kTitle);
  Hold(kMinButton);
  EXPECT_EQ(Face(kMinFaceCorner), COLOUR_LIGHT_GREY);
  Release(kMinButton);
  EXPECT_EQ(interaction().FaceRegion, HitRegion{});
  EXPECT_EQ(Window(4).Maximized, 0);
}

TEST_F(TitleButtonsTest, APressOnMaximizeOrRestorePaintsItsPressedFaceTwice) {
  // The press handling paints the pressed face, then the drag update of the
  // same pass paints it again, as FaceRegion never holds HIT_MAX_BUTTON at a
  // fresh press. Every painting and the pass's own showing of the front window
  // hide the pointer, copy the frame to the screen and show the pointer again:
  // three presentations each.
  struct Case {
    const char* what;
    bool maximized;
    Point button;
    DragMode drag;
  };
  const Case cases[] = {
      {"maximize", false, kMaxButton, DRAG_MAX_BUTTON},
      {"restore", true, {310, 5}, DRAG_RESTORE_BUTTON},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.maximized) {
      Press(kMaxButton);
      Release(kMaxButton);
      ASSERT_EQ(Window(4).Maximized, 1);
    }
    Release(c.button);  // the pointer's shape is installed before the counts
    long before = host_.Presents();
    Release(c.button);
    EXPECT_EQ(host_.Presents() - before, 3);  // the pass's own showing only
    before = host_.Presents();
    Press(c.button);
    EXPECT_EQ(interaction().ActiveDrag, c.drag);
    EXPECT_EQ(host_.Presents() - before, 9);  // the pass's showing and both paintings
    Hold(c.button);
    Release({10, 190});  // off the button: nothing changes
  }
}

TEST_F(TitleButtonsTest, TabEndsAHeldButtonButKeepsItsFaceRegion) {
  // Window 1 in front after the Tab: its minimize button spans columns
  // 274..291, rows 131..148.
  constexpr Point kBackMinButton{282, 140};
  constexpr Point kBackMinFaceCorner{291, 148};
  Press(kMaxButton);
  Hold(kMinButton);
  ASSERT_EQ(interaction().FaceRegion, HIT_MIN_BUTTON);
  host_.PushKey("\t");
  Hold(kMinButton);
  EXPECT_EQ(Order(), (std::vector<int16_t>{1, 2}));
  EXPECT_EQ(interaction().ActiveDrag, DRAG_NONE);
  Release(kMinButton);
  EXPECT_EQ(interaction().FaceRegion, HIT_MIN_BUTTON);
  EXPECT_EQ(Window(4).Maximized, 0);

  Press(kBackMinButton);
  EXPECT_EQ(interaction().ActiveDrag, DRAG_MIN_BUTTON);
  EXPECT_EQ(Face(kBackMinFaceCorner), COLOUR_DARK_GREY);
  Hold(kTitle);
  Hold(kBackMinButton);
  EXPECT_EQ(Face(kBackMinFaceCorner), COLOUR_LIGHT_GREY);
}

TEST_F(TitleButtonsTest, TabEndsAHeldButtonWithoutItsReleaseAction) {
  // Window 4's maximize button over window 1's: columns 183..200, rows 41..48.
  Place(1, 50, 50, 200, 150);
  Place(4, 121, 60, 200, 119);
  Press({190, 45});
  ASSERT_EQ(interaction().ActiveDrag, DRAG_MAX_BUTTON);
  host_.PushKey("\t");
  Hold({190, 45});
  EXPECT_EQ(Order(), (std::vector<int16_t>{1, 2}));
  EXPECT_EQ(interaction().ActiveDrag, DRAG_NONE);
  EXPECT_EQ(interaction().PressLatch, -1);
  EXPECT_EQ(interaction().PointerRegion, HIT_MAX_BUTTON);  // now window 1's button
  Release({190, 45});
  EXPECT_EQ(Window(1).Maximized, 0);
  EXPECT_EQ(Window(4).Maximized, 0);
  EXPECT_EQ(Window(1).DisplayedRect, (WindowRect{151, 101, 50, 200, 50, 150}));
}

}  // namespace
}  // namespace fex
