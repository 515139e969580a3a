#include "wm/SizeLimits.h"

namespace fex {

namespace {

int16_t Span(int16_t low, int16_t high) {
  return static_cast<int16_t>(high - low + 1);
}
int16_t Offset(int16_t from, int by) {
  return static_cast<int16_t>(from + by);
}

}  // namespace

// The upper bound first, then the lower one.

void ApplyLeftWidthRule(WindowRect& rect) {
  rect.Width = Span(rect.X1, rect.X2);
  if (rect.Width > MAX_WINDOW_WIDTH) {
    rect.Width = MAX_WINDOW_WIDTH;
    rect.X1 = Offset(rect.X2, -(MAX_WINDOW_WIDTH - 1));
  }
  if (rect.Width < MIN_WINDOW_WIDTH) {
    rect.Width = MIN_WINDOW_WIDTH;
    rect.X1 = Offset(rect.X2, -(MIN_WINDOW_WIDTH - 1));
  }
}

void ApplyRightWidthRule(WindowRect& rect) {
  rect.Width = Span(rect.X1, rect.X2);
  if (rect.Width > MAX_WINDOW_WIDTH) {
    rect.Width = MAX_WINDOW_WIDTH;
    rect.X2 = Offset(rect.X1, MAX_WINDOW_WIDTH - 1);
  }
  if (rect.Width < MIN_WINDOW_WIDTH) {
    rect.Width = MIN_WINDOW_WIDTH;
    rect.X2 = Offset(rect.X1, MIN_WINDOW_WIDTH - 1);
  }
}

void ApplyTopHeightRule(WindowRect& rect) {
  rect.Height = Span(rect.Y1, rect.Y2);
  if (rect.Height > MAX_WINDOW_HEIGHT) {
    rect.Height = MAX_WINDOW_HEIGHT;
    rect.Y1 = Offset(rect.Y2, -(MAX_WINDOW_HEIGHT - 1));
  }
  if (rect.Height < MIN_WINDOW_HEIGHT) {
    rect.Height = MIN_WINDOW_HEIGHT;
    rect.Y1 = Offset(rect.Y2, -(MIN_WINDOW_HEIGHT - 1));
  }
}

void ApplyBottomHeightRule(WindowRect& rect) {
  rect.Height = Span(rect.Y1, rect.Y2);
  if (rect.Height > MAX_WINDOW_HEIGHT) {
    rect.Height = MAX_WINDOW_HEIGHT;
    rect.Y2 = Offset(rect.Y1, MAX_WINDOW_HEIGHT - 1);
  }
  if (rect.Height < MIN_WINDOW_HEIGHT) {
    rect.Height = MIN_WINDOW_HEIGHT;
    rect.Y2 = Offset(rect.Y1, MIN_WINDOW_HEIGHT - 1);
  }
}

}  // namespace fex
