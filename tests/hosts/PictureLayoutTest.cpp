#include "hosts/sdl/PictureLayout.h"

#include <gtest/gtest.h>

namespace fex {
namespace {

struct FitCase {
  int width, height;
  bool aspect;
  PictureRect expected;
};

TEST(PictureLayout, FitsTheLargestWholeScaleCentred) {
  const FitCase cases[] = {
      {960, 600, false, {0, 0, 960, 600, 3}},       // a window at scale 3
      {960, 720, true, {0, 0, 960, 720, 3}},        // the 4:3 window at scale 3
      {959, 600, false, {159, 100, 640, 400, 2}},   // one pixel short of 3
      {1280, 1024, false, {0, 112, 1280, 800, 4}},  // fullscreen, black above and below
      {1280, 1024, true, {0, 32, 1280, 960, 4}},
      {1920, 1080, false, {160, 40, 1600, 1000, 5}},  // black on all four sides
      {1920, 1080, true, {320, 60, 1280, 960, 4}},    // 4:3 gives up a whole scale
      {3840, 2160, false, {320, 80, 3200, 2000, 10}},
      {320, 240, true, {0, 0, 320, 240, 1}},
      {100, 100, false, {-110, -50, 320, 200, 1}},  // too small: cut off, centred
  };
  for (const FitCase& c : cases) {
    EXPECT_EQ(FitPicture(c.width, c.height, c.aspect), c.expected)
        << c.width << "x" << c.height << (c.aspect ? " at 4:3" : "");
  }
}

TEST(PictureLayout, AWindowAtScaleNIsThePictureAtScaleN) {
  EXPECT_EQ(PictureSize(1, false), (AreaSize{320, 200}));
  EXPECT_EQ(PictureSize(3, false), (AreaSize{960, 600}));
  EXPECT_EQ(PictureSize(3, true), (AreaSize{960, 720}));
  EXPECT_EQ(PictureSize(10, true), (AreaSize{3200, 2400}));
}

struct PointCase {
  int x, y;
  ScreenPoint expected;
};

TEST(PictureLayout, MapsAreaPixelsToScreenPixelsClampedToTheScreen) {
  const PictureRect fullscreen{160, 40, 1600, 1000, 5};
  const PointCase cases[] = {
      {160, 40, {0, 0}}, {164, 44, {0, 0}},        {165, 45, {1, 1}},      {1759, 1039, {319, 199}},
      {0, 0, {0, 0}},    {1919, 1079, {319, 199}}, {960, 540, {160, 100}},
  };
  for (const PointCase& c : cases) {
    EXPECT_EQ(ScreenPointAt(fullscreen, c.x, c.y), c.expected) << c.x << ", " << c.y;
  }
  // At 4:3 a screen row is 3.6 area rows at scale 3.
  const PictureRect aspect{0, 0, 960, 720, 3};
  EXPECT_EQ(ScreenPointAt(aspect, 0, 3), (ScreenPoint{0, 0}));
  EXPECT_EQ(ScreenPointAt(aspect, 0, 4), (ScreenPoint{0, 1}));
  EXPECT_EQ(ScreenPointAt(aspect, 959, 719), (ScreenPoint{319, 199}));
}

}  // namespace
}  // namespace fex
