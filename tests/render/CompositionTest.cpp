#include "render/Composition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "RenderFixture.h"

namespace fex {
namespace {

class CompositionTest : public RenderTest {
 protected:
  bool LayerHolds(int16_t layer, int colour) const {
    const auto pixels = kit.LayerPixels(layer);
    return std::find(pixels.begin(), pixels.end(), colour) != pixels.end();
  }
};

// Three programs whose first windows overlap; their second and third windows
// are set over almost the whole screen, so drawing any of them would show.
// Each window's content layer is filled with 100 + its number.
TEST_F(CompositionTest, DrawsFirstWindowsBackToFrontWithOnlyTheFrontOneActive) {
  const Corners hidden{5, 25, 314, 194};
  // A pixel and the windows (by program) that cover it, with the colour each shows there.
  struct Cover {
    int16_t program;
    int colour;  // -1: the title area, blue when active, dark grey when not
  };
  struct Probe {
    int x, y;
    std::vector<Cover> covers;
  };
  const std::vector<Probe> probes = {
      {10, 10, {}},
      {310, 190, {}},
      {30, 50, {{1, 101}}},
      {290, 170, {{2, 104}}},
      {110, 160, {{3, 107}}},
      {140, 110, {{1, 101}, {3, 107}}},
      {210, 120, {{3, 107}, {2, 104}}},
      {60, 30, {{1, -1}}},
      {240, 45, {{2, -1}}},
      {155, 80, {{3, -1}}},
  };
  std::array<int16_t, 3> order = {1, 2, 3};
  do {
    SCOPED_TRACE(testing::Message() << "front to back " << order[0] << order[1] << order[2]);
    ClearTables();
    std::array<int16_t, 4> zpos{};
    for (int16_t i = 0; i < 3; ++i) {
      zpos[order[i]] = static_cast<int16_t>(i + 1);
    }
    AddProgram(1, zpos[1], {20, 40, 150, 120}, hidden, "");
    AddProgram(2, zpos[2], {160, 60, 300, 180}, hidden, "");
    AddProgram(3, zpos[3], {100, 90, 220, 170}, hidden, "");
    host.log.clear();

    ComposeBackdrop(desktop);
    EXPECT_TRUE(host.log.empty()) << "composing never touches the screen";
    const std::vector<uint8_t> backdrop = Copy(BACKDROP_LAYER);
    PresentFrontWindow(desktop);
    EXPECT_EQ(Copy(BACKDROP_LAYER), backdrop);
    EXPECT_EQ(Copy(SCREEN_LAYER), Copy(FRAME_LAYER));

    for (const Probe& probe : probes) {
      int onFrame = 150;
      int onBackdrop = 150;
      int nearestFrame = 99;
      int nearestBackdrop = 99;
      for (const Cover& cover : probe.covers) {
        const int16_t z = zpos[cover.program];
        const bool front = z == 1;
        const int colour = cover.colour >= 0 ? cover.colour : (front ? 1 : 8);
        if (z < nearestFrame) {
          nearestFrame = z;
          onFrame = colour;
        }
        if (!front && z < nearestBackdrop) {
          nearestBackdrop = z;
          onBackdrop = colour;
        }
      }
      EXPECT_EQ(At(FRAME_LAYER, probe.x, probe.y), onFrame) << probe.x << "," << probe.y;
      EXPECT_EQ(At(BACKDROP_LAYER, probe.x, probe.y), onBackdrop) << probe.x << "," << probe.y;
    }
    for (const int16_t window : {2, 3, 5, 6, 8, 9}) {
      EXPECT_FALSE(LayerHolds(FRAME_LAYER, ContentColour(window))) << "window " << window;
    }
    EXPECT_FALSE(LayerHolds(BACKDROP_LAYER, 1)) << "the backdrop is all inactive";
  } while (std::next_permutation(order.begin(), order.end()));
}

// Window 1 at X1 40, Y1 60 with a 100 x 50 content picture; its layer is
// marked inside and outside that top-left corner.
TEST_F(CompositionTest, ContentComesFromTheLayersTopLeftCorner) {
  struct Case {
    int16_t y2;
    bool content;
  };
  for (const Case& k : {Case{109, true}, Case{59, false}, Case{58, false}}) {
    SCOPED_TRACE(testing::Message() << "Height " << k.y2 - 60 + 1);
    ClearTables();
    AddProgram(1, 1, {40, 60, 139, k.y2}, {0, 0, 319, 199}, "");
    Fill(4, 41);
    kit.FillBox(4, 0, 0, 99, 49, 40);
    kit.PutPixel(4, 0, 0, 42);
    kit.PutPixel(4, 99, 49, 43);
    kit.PutPixel(4, 100, 0, 44);
    kit.PutPixel(4, 0, 50, 45);

    ComposeBackdrop(desktop);
    EXPECT_TRUE(AllAre(BACKDROP_LAYER, 0, 0, 319, 199, 150)) << "one program: plain wallpaper";
    PresentFrontWindow(desktop);
    for (const int colour : {41, 44, 45}) {
      EXPECT_FALSE(LayerHolds(FRAME_LAYER, colour)) << colour;
    }
    if (k.content) {
      EXPECT_EQ(At(FRAME_LAYER, 40, 60), 42);
      EXPECT_EQ(At(FRAME_LAYER, 139, 109), 43);
      EXPECT_TRUE(AllAre(FRAME_LAYER, 41, 61, 138, 108, 40));
    } else {
      for (const int colour : {40, 42, 43}) {
        EXPECT_FALSE(LayerHolds(FRAME_LAYER, colour)) << colour;
      }
    }
    // The frame is there all the same, in the active style.
    EXPECT_TRUE(AllAre(FRAME_LAYER, 59, 41, 101, 58, 1));
    EXPECT_EQ(At(FRAME_LAYER, 100, 59), 0);
  }
}

TEST_F(CompositionTest, PointerIsHiddenOnlyWhileTheFrameIsCopied) {
  AddProgram(1, 2, {20, 40, 150, 120}, {0, 0, 0, 0});
  AddProgram(2, 1, {50, 50, 200, 150}, {0, 0, 0, 0});
  const std::vector<uint8_t> before = Copy(SCREEN_LAYER);
  ComposeBackdrop(desktop);
  EXPECT_TRUE(host.Mouse().Visible());
  EXPECT_TRUE(host.log.empty());

  PresentFrontWindow(desktop);
  const std::vector<uint8_t> after = Copy(FRAME_LAYER);
  ASSERT_NE(after, before);
  EXPECT_EQ(Copy(SCREEN_LAYER), after);
  EXPECT_TRUE(host.Mouse().Visible());
  ExpectScreenChangedOnlyWhilePointerHidden(host.log, before, after);
}

}  // namespace
}  // namespace fex
