#include "wm/HitTest.h"

#include <array>

#include "pointer/PointerShapes.h"
#include "wm/HitRegion.h"

namespace fex {

namespace {

// One end of a range: a window edge plus an offset, computed in int so that
// frames at extreme coordinates cannot wrap around.
enum Edge : uint8_t { kX1, kX2, kY1, kY2 };
struct Bound {
  Edge edge;
  int16_t offset;
};
// left <= x <= right and top <= y <= bottom.
struct Strip {
  Bound left, right, top, bottom;
};
struct RegionTest {
  int16_t region;
  int stripCount;
  std::array<Strip, 2> strips;  // a corner zone is two strips
};

// In the order they are made.
constexpr std::array<RegionTest, 12> kRegionTests{{
    {HIT_LEFT, 1, {{{{kX1, -4}, {kX1, -1}, {kY1, 0}, {kY2, -19}}}}},
    {HIT_RIGHT, 1, {{{{kX2, 1}, {kX2, 4}, {kY1, 0}, {kY2, -19}}}}},
    {HIT_TOP, 1, {{{{kX1, 19}, {kX2, -19}, {kY1, -23}, {kY1, -20}}}}},
    {HIT_BOTTOM, 1, {{{{kX1, 19}, {kX2, -19}, {kY2, 1}, {kY2, 4}}}}},
    // The top strip starts 23 columns left of the content, 19 beyond the frame.
    {HIT_TOP_LEFT,
     2,
     {{{{kX1, -23}, {kX1, 18}, {kY1, -23}, {kY1, -20}},
       {{kX1, -4}, {kX1, -1}, {kY1, -23}, {kY1, -1}}}}},
    {HIT_TOP_RIGHT,
     2,
     {{{{kX2, -18}, {kX2, 4}, {kY1, -23}, {kY1, -20}},
       {{kX2, 1}, {kX2, 4}, {kY1, -23}, {kY1, -1}}}}},
    {HIT_BOTTOM_LEFT,
     2,
     {{{{kX1, -4}, {kX1, 18}, {kY2, 1}, {kY2, 4}}, {{kX1, -4}, {kX1, -1}, {kY2, -18}, {kY2, 4}}}}},
    {HIT_BOTTOM_RIGHT,
     2,
     {{{{kX2, -18}, {kX2, 4}, {kY2, 1}, {kY2, 4}}, {{kX2, 1}, {kX2, 4}, {kY2, -18}, {kY2, 4}}}}},
    {HIT_TITLE, 1, {{{{kX1, 19}, {kX2, -38}, {kY1, -19}, {kY1, -2}}}}},
    {HIT_MAX_BUTTON, 1, {{{{kX2, -17}, {kX2, 0}, {kY1, -19}, {kY1, -2}}}}},
    {HIT_MIN_BUTTON, 1, {{{{kX2, -36}, {kX2, -19}, {kY1, -19}, {kY1, -2}}}}},
    {HIT_CLIENT, 1, {{{{kX1, 0}, {kX2, 0}, {kY1, 0}, {kY2, 0}}}}},
}};

// Slot by region number; 0 for numbers that are no region.
constexpr std::array<int16_t, 16> kRegionPointer{
    0,
    POINTER_ARROW,       // HIT_NONE
    POINTER_HORIZONTAL,  // HIT_LEFT
    POINTER_HORIZONTAL,  // HIT_RIGHT
    POINTER_VERTICAL,    // HIT_TOP
    POINTER_VERTICAL,    // HIT_BOTTOM
    POINTER_DIAGONAL_1,  // HIT_TOP_LEFT
    POINTER_DIAGONAL_2,  // HIT_TOP_RIGHT
    POINTER_DIAGONAL_2,  // HIT_BOTTOM_LEFT
    POINTER_DIAGONAL_1,  // HIT_BOTTOM_RIGHT
    0,
    POINTER_ARROW,  // HIT_TITLE
    0,
    POINTER_ARROW,  // HIT_MAX_BUTTON
    POINTER_ARROW,  // HIT_MIN_BUTTON
    POINTER_ARROW,  // HIT_CLIENT
};

}  // namespace

int16_t HitRegionAt(int16_t x, int16_t y, int16_t x1, int16_t x2, int16_t y1, int16_t y2) {
  const std::array<int, 4> edges{x1, x2, y1, y2};
  const auto at = [&edges](Bound b) { return edges[b.edge] + b.offset; };
  int16_t region = HIT_NONE;
  for (const RegionTest& test : kRegionTests) {
    for (int i = 0; i < test.stripCount; ++i) {
      const Strip& s = test.strips[i];
      if (at(s.left) <= x && x <= at(s.right) && at(s.top) <= y && y <= at(s.bottom)) {
        region = test.region;
        break;
      }
    }
  }
  return region;
}

int16_t PointerSlotOfRegion(int16_t region) {
  if (region < 0 || region >= static_cast<int16_t>(kRegionPointer.size())) {
    return 0;
  }
  return kRegionPointer[region];
}

}  // namespace fex
