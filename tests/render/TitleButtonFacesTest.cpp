/*
 * Paints the pressed and released faces of a window's title buttons, then compares the frame layer
 * with button pictures and the screen with the frame. Each case starts from cleared tables, adds
 * its windows, prepares the frame and calls the painter through a function pointer with a window
 * number. The tests cover where a face lands, whether a released face restores the composed frame,
 * and whether the pointer is hidden while the screen changes.
 */
#include "render/TitleButtonFaces.h"

#include <gtest/gtest.h>

#include "ButtonPictures.h"
#include "RenderFixture.h"
#include "render/Composition.h"

namespace fex {
namespace {

using FaceProcedure = void (*)(Desktop&, int16_t);

const Corners kStartUp{50, 50, 200, 150};
const Corners kMaximized{0, 19, 319, 199};
const Corners kNowhere{0, 0, 0, 0};

class TitleButtonFacesTest : public RenderTest {
 protected:
  // One program, its window at `shown`, on a frame of plain wallpaper.
  void OneWindow(Corners shown, int16_t maximized) {
    AddProgram(1, 1, shown, kNowhere, "");
    desktop.tables.WindowTable[1].Maximized = maximized;
    Fill(FRAME_LAYER, 150);
  }
};

// The picture with a ring of untouched wallpaper around it.
std::vector<std::string> Framed(const std::vector<std::string>& picture) {
  std::vector<std::string> framed;
  framed.push_back(std::string(picture[0].size() + 2, '.'));
  for (const std::string& row : picture) {
    framed.push_back("." + row + ".");
  }
  framed.push_back(framed.front());
  return framed;
}

TEST_F(TitleButtonFacesTest, PaintsEachFaceAtItsButtonAndShowsIt) {
  struct Case {
    const char* what;
    FaceProcedure paint;
    Corners window;
    int16_t maximized;
    int left, top;  // the button's top-left pixel
    const std::vector<std::string>* picture;
  };
  // The expected corners follow from the window: 17 columns left of x2 for maximize and restore,
  // 36 for minimize, and 19 rows above y1. For kStartUp that gives 200 - 17 = 183, 200 - 36 = 164
  // and 50 - 19 = 31.
  const std::vector<Case> cases = {
      {"max down", PaintMaxButtonDown, kStartUp, 0, 183, 31, &kPressedMaximize},
      {"max up", PaintMaxButtonUp, kStartUp, 0, 183, 31, &kReleasedMaximize},
      {"min down", PaintMinButtonDown, kStartUp, 0, 164, 31, &kPressedMinimize},
      {"min up", PaintMinButtonUp, kStartUp, 0, 164, 31, &kReleasedMinimize},
      {"restore down", PaintRestoreButtonDown, kMaximized, 1, 302, 0, &kPressedRestore},
      {"restore up", PaintRestoreButtonUp, kMaximized, 1, 302, 0, &kReleasedRestore},
      {"min down, maximized", PaintMinButtonDown, kMaximized, 1, 283, 0, &kPressedMinimize},
      // The flag is not looked at: the maximize glyph lands on the restore button.
      {"max down, maximized", PaintMaxButtonDown, kMaximized, 1, 302, 0, &kPressedMaximize},
      // Partly off the layer (columns 313..330, rows -9..8): painted in part.
      {"max down, off the corner",
       PaintMaxButtonDown,
       {250, 10, 330, 60},
       0,
       313,
       -9,
       &kPressedMaximize},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ClearTables();
    OneWindow(k.window, k.maximized);
    k.paint(desktop, 1);
    // The ring starts one pixel up and left of the button. Whatever falls off the layer, such as
    // row -1 for a maximized window, is skipped by the comparison.
    EXPECT_TRUE(Shows(FRAME_LAYER, k.left - 1, k.top - 1, Framed(*k.picture)));
    EXPECT_EQ(Copy(SCREEN_LAYER), Copy(FRAME_LAYER));
  }
}

// A released face puts back what the composition painted, even over the
// pressed face, and still shows the frame.
TEST_F(TitleButtonFacesTest, UpFaceAfterCompositionChangesNothing) {
  struct Case {
    const char* what;
    int16_t maximized;
    FaceProcedure down, up;
  };
  for (const Case& k : {Case{"max", 0, PaintMaxButtonDown, PaintMaxButtonUp},
                        Case{"min", 0, PaintMinButtonDown, PaintMinButtonUp},
                        Case{"restore", 1, PaintRestoreButtonDown, PaintRestoreButtonUp},
                        Case{"min, maximized", 1, PaintMinButtonDown, PaintMinButtonUp}}) {
    SCOPED_TRACE(k.what);
    ClearTables();
    AddProgram(1, 2, {20, 30, 170, 130}, kNowhere, "Program #1");
    // Program 2 owns windows 4 to 6 (3 * 2 - 2 = 4), so window 4 below is its shown window.
    AddProgram(2, 1, k.maximized == 1 ? kMaximized : kStartUp, kNowhere, "Program #2");
    desktop.tables.WindowTable[4].Maximized = k.maximized;
    ComposeBackdrop(desktop);
    PresentFrontWindow(desktop);
    const std::vector<uint8_t> composed = Copy(FRAME_LAYER);

    // Emptied so that the last logged screen can only come from the released face, which must
    // present the frame even when no pixel of it changes.
    host.log.clear();
    k.up(desktop, 4);
    EXPECT_EQ(Copy(FRAME_LAYER), composed);
    ASSERT_FALSE(host.log.empty());
    EXPECT_EQ(host.log.back().screen, composed);

    k.down(desktop, 4);
    EXPECT_NE(Copy(FRAME_LAYER), composed);
    k.up(desktop, 4);
    EXPECT_EQ(Copy(FRAME_LAYER), composed);
    EXPECT_EQ(Copy(SCREEN_LAYER), composed);
  }
}

TEST_F(TitleButtonFacesTest, PointerIsHiddenWhileTheFrameIsCopied) {
  for (const FaceProcedure paint :
       {PaintMaxButtonDown, PaintMaxButtonUp, PaintMinButtonDown, PaintMinButtonUp,
        PaintRestoreButtonDown, PaintRestoreButtonUp}) {
    ClearTables();
    OneWindow(kStartUp, 0);
    // Screen and frame start out equal, so a later difference comes from the painter.
    kit.CopyLayer(FRAME_LAYER, SCREEN_LAYER);
    const std::vector<uint8_t> before = Copy(SCREEN_LAYER);
    ASSERT_TRUE(host.Mouse().Visible());
    host.log.clear();

    paint(desktop, 1);
    const std::vector<uint8_t> after = Copy(FRAME_LAYER);
    // If the frame did not change, the check for a hidden pointer at each change would have
    // nothing to look at.
    ASSERT_NE(after, before);
    EXPECT_TRUE(host.Mouse().Visible());
    EXPECT_EQ(Copy(SCREEN_LAYER), after);
    ExpectScreenChangedOnlyWhilePointerHidden(host.log, before, after);
  }
}

}  // namespace
}  // namespace fex
