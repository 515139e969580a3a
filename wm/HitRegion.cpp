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
constexpr Place kTopBandTop = FromTop(-FRAME_TOP);
constexpr Place kTopBandBottom = FromTop(-FRAME_TOP + FRAME_SIDE - 1);
// The side edges end one row above the lower resize mark; the corner zones
// take over at the marks.
constexpr Place kSideBottom = FromBottom(-RESIZE_MARK - 1);

// In the order they are made.
constexpr std::array<RegionTest, 12> kRegionTests{{
    {HIT_LEFT, 1, {{{FromLeft(-FRAME_SIDE), FromTop(0), FromLeft(-1), kSideBottom}}}},
    {HIT_RIGHT, 1, {{{FromRight(1), FromTop(0), FromRight(FRAME_SIDE), kSideBottom}}}},
    {HIT_TOP,
     1,
     {{{FromLeft(RESIZE_MARK + 1), kTopBandTop, FromRight(-RESIZE_MARK - 1), kTopBandBottom}}}},
    {HIT_BOTTOM,
     1,
     {{{FromLeft(RESIZE_MARK + 1), FromBottom(1), FromRight(-RESIZE_MARK - 1),
        FromBottom(FRAME_SIDE)}}}},
    // The top strip starts 23 columns left of the content, 19 beyond the frame,
    // unlike the other corners' strips: a press up to 19 columns left of the
    // window still starts a top-left resize, as it always has.
    {HIT_TOP_LEFT,
     2,
     {{{FromLeft(-23), kTopBandTop, FromLeft(RESIZE_MARK), kTopBandBottom},
       {FromLeft(-FRAME_SIDE), FromTop(-FRAME_TOP), FromLeft(-1), FromTop(-1)}}}},
    {HIT_TOP_RIGHT,
     2,
     {{{FromRight(-RESIZE_MARK), kTopBandTop, FromRight(FRAME_SIDE), kTopBandBottom},
       {FromRight(1), FromTop(-FRAME_TOP), FromRight(FRAME_SIDE), FromTop(-1)}}}},
    {HIT_BOTTOM_LEFT,
     2,
     {{{FromLeft(-FRAME_SIDE), FromBottom(1), FromLeft(RESIZE_MARK), FromBottom(FRAME_SIDE)},
       {FromLeft(-FRAME_SIDE), FromBottom(-RESIZE_MARK), FromLeft(-1), FromBottom(FRAME_SIDE)}}}},
    {HIT_BOTTOM_RIGHT,
     2,
     {{{FromRight(-RESIZE_MARK), FromBottom(1), FromRight(FRAME_SIDE), FromBottom(FRAME_SIDE)},
       {FromRight(1), FromBottom(-RESIZE_MARK), FromRight(FRAME_SIDE), FromBottom(FRAME_SIDE)}}}},
    {HIT_TITLE, 1, {{kTitleArea}}},
    {HIT_MAX_BUTTON, 1, {{kRightButton}}},
    {HIT_MIN_BUTTON, 1, {{kMinimizeButton}}},
    {HIT_CLIENT, 1, {{kContentBox}}},
}};

}  // namespace

HitRegion HitRegionAt(int16_t x, int16_t y, const Content& content) {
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
