#include "wm/HitRegion.h"

#include <array>

#include "render/FrameGeometry.h"

namespace fex {

namespace {

struct RegionTest {
  HitRegion region;
  int boxCount;
  std::array<FrameBox, 2> boxes;  // a corner zone is two strips
};

// The border's bands: the outermost FRAME_SIDE rows above the title bar, and
// the columns beside and rows below the content.
constexpr Place kTopBandTop = T(-FRAME_TOP);
constexpr Place kTopBandBottom = T(-FRAME_TOP + FRAME_SIDE - 1);
// The side edges end one row above the lower resize mark; the corner zones
// take over at the marks.
constexpr Place kSideBottom = B(-RESIZE_MARK - 1);

// In the order they are made.
constexpr std::array<RegionTest, 12> kRegionTests{{
    {HIT_LEFT, 1, {{{L(-FRAME_SIDE), T(0), L(-1), kSideBottom}}}},
    {HIT_RIGHT, 1, {{{R(1), T(0), R(FRAME_SIDE), kSideBottom}}}},
    {HIT_TOP, 1, {{{L(RESIZE_MARK + 1), kTopBandTop, R(-RESIZE_MARK - 1), kTopBandBottom}}}},
    {HIT_BOTTOM, 1, {{{L(RESIZE_MARK + 1), B(1), R(-RESIZE_MARK - 1), B(FRAME_SIDE)}}}},
    // The top strip starts 23 columns left of the content, 19 beyond the frame,
    // unlike the other corners' strips: a press up to 19 columns left of the
    // window still starts a top-left resize, as it always has.
    {HIT_TOP_LEFT,
     2,
     {{{L(-23), kTopBandTop, L(RESIZE_MARK), kTopBandBottom},
       {L(-FRAME_SIDE), T(-FRAME_TOP), L(-1), T(-1)}}}},
    {HIT_TOP_RIGHT,
     2,
     {{{R(-RESIZE_MARK), kTopBandTop, R(FRAME_SIDE), kTopBandBottom},
       {R(1), T(-FRAME_TOP), R(FRAME_SIDE), T(-1)}}}},
    {HIT_BOTTOM_LEFT,
     2,
     {{{L(-FRAME_SIDE), B(1), L(RESIZE_MARK), B(FRAME_SIDE)},
       {L(-FRAME_SIDE), B(-RESIZE_MARK), L(-1), B(FRAME_SIDE)}}}},
    {HIT_BOTTOM_RIGHT,
     2,
     {{{R(-RESIZE_MARK), B(1), R(FRAME_SIDE), B(FRAME_SIDE)},
       {R(1), B(-RESIZE_MARK), R(FRAME_SIDE), B(FRAME_SIDE)}}}},
    {HIT_TITLE, 1, {{kTitleArea}}},
    {HIT_MAX_BUTTON, 1, {{kRightButton}}},
    {HIT_MIN_BUTTON, 1, {{kMinimizeButton}}},
    {HIT_CLIENT, 1, {{kContentBox}}},
}};

}  // namespace

HitRegion HitRegionAt(int16_t x, int16_t y, int16_t x1, int16_t x2, int16_t y1, int16_t y2) {
  const Content content{x1, y1, x2, y2};
  HitRegion region = HIT_NONE;
  for (const RegionTest& test : kRegionTests) {
    for (int i = 0; i < test.boxCount; ++i) {
      if (content.Holds(test.boxes[i], x, y)) {
        region = test.region;
        break;
      }
    }
  }
  return region;
}

}  // namespace fex
