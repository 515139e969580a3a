// The picture reaches the display only when it differs from the one shown:
// on the headless host, each pass's poll shows the screen with the pointer
// over it, and counts a frame only for a new picture.

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "tests/shell/MainLoopFixture.h"

namespace fex {
namespace {

using Picture = std::array<uint8_t, kLayerBytes>;

class ShownFramesTest : public MainLoopTest {
 protected:
  // What the poll at the start of the next pass should show.
  Picture Expected() const {
    Picture picture{};
    host_.Mouse().Composite(
        std::span<const uint8_t, kLayerBytes>(kit_.LayerPixels(0).data(), kLayerBytes), picture);
    return picture;
  }

  // Runs passes with the pointer at each point in turn, checking after each
  // that the current picture is shown and that a frame was counted exactly
  // when it differed from the last one. Returns the frames counted.
  long PassesAt(std::span<const Point> points) {
    long frames = 0;
    for (const Point& p : points) {
      host_.SetMouse(p.x, p.y);
      const Picture expected = Expected();
      const bool changed = expected != host_.ShownPicture();
      const long before = host_.FramesShown();
      shell_.RunPass();
      EXPECT_EQ(host_.ShownPicture(), expected)
          << "pass with the pointer at " << p.x << ", " << p.y;
      EXPECT_EQ(host_.FramesShown() - before, changed ? 1 : 0)
          << "pass with the pointer at " << p.x << ", " << p.y;
      frames += host_.FramesShown() - before;
    }
    return frames;
  }
};

TEST_F(ShownFramesTest, TheStillDesktopShowsNothingAfterItsFirstFrame) {
  const std::array<Point, 1> first{{{300, 180}}};
  EXPECT_EQ(PassesAt(first), 1);
  const std::array<Point, 30> still = [] {
    std::array<Point, 30> points{};
    points.fill({300, 180});
    return points;
  }();
  // Program 1 draws a line every pass, behind program 2's window.
  EXPECT_EQ(PassesAt(still), 0);
}

TEST_F(ShownFramesTest, APointerMoveShowsOneFrameAndStandingStillNone) {
  const std::array<Point, 6> path{{{300, 180}, {301, 180}, {301, 180}, {5, 5}, {5, 5}, {5, 6}}};
  EXPECT_EQ(PassesAt(path), 4);
}

TEST_F(ShownFramesTest, ProgramOnesLinesShowWhenItIsInFront) {
  host_.PushKey(std::string(kTabKey));
  std::array<Point, 60> still{};
  still.fill({300, 180});
  // Some lines fall outside its window and show nothing; the check is per pass.
  EXPECT_GT(PassesAt(still), 10);
}

TEST_F(ShownFramesTest, NothingIsShownOnceTheDisplayIsClosed) {
  const std::array<Point, 1> first{{{300, 180}}};
  PassesAt(first);
  shell_.ShutDown();
  const long before = host_.FramesShown();
  host_.SetMouse(10, 10);
  host_.PollInput();
  EXPECT_EQ(host_.FramesShown(), before);
}

}  // namespace
}  // namespace fex
