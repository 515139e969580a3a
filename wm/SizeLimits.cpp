#include "wm/SizeLimits.h"

namespace fex {

namespace {

// Which way the moved side lies from the fixed one: -1 for the left and top
// sides, +1 for the right and bottom ones.
constexpr int kBefore = -1;
constexpr int kAfter = 1;

// One rule for all four sides: the size from the two sides, then, the upper
// bound first, the moved side set back so that the size is within the bounds.
void KeepWithin(int16_t& size, int16_t& moved, int16_t fixed, int direction, int16_t lowest,
                int16_t highest) {
  const auto sideFor = [&](int16_t wanted) {
    return static_cast<int16_t>(fixed + direction * (wanted - 1));
  };
  size = static_cast<int16_t>(direction * (moved - fixed) + 1);
  if (size > highest) {
    size = highest;
    moved = sideFor(highest);
  }
  if (size < lowest) {
    size = lowest;
    moved = sideFor(lowest);
  }
}

}  // namespace

void ApplyLeftWidthRule(WindowRect& rect) {
  KeepWithin(rect.Width, rect.X1, rect.X2, kBefore, MIN_WINDOW_WIDTH, MAX_WINDOW_WIDTH);
}

void ApplyRightWidthRule(WindowRect& rect) {
  KeepWithin(rect.Width, rect.X2, rect.X1, kAfter, MIN_WINDOW_WIDTH, MAX_WINDOW_WIDTH);
}

void ApplyTopHeightRule(WindowRect& rect) {
  KeepWithin(rect.Height, rect.Y1, rect.Y2, kBefore, MIN_WINDOW_HEIGHT, MAX_WINDOW_HEIGHT);
}

void ApplyBottomHeightRule(WindowRect& rect) {
  KeepWithin(rect.Height, rect.Y2, rect.Y1, kAfter, MIN_WINDOW_HEIGHT, MAX_WINDOW_HEIGHT);
}

}  // namespace fex
