#pragma once

// The bounds every resize keeps on a window's NormalRect. After one side moved,
// its rule recomputes Width or Height and, when the size lies outside the
// bounds, sets the moved side back; the side that was not dragged never moves.
// A Height of 0 or -1 leaves a window with its frame and title bar only.

#include <cstdint>

#include "tables/Tables.h"

namespace fex {

inline constexpr int16_t MIN_WINDOW_WIDTH = 72;
inline constexpr int16_t MAX_WINDOW_WIDTH = 320;
inline constexpr int16_t MIN_WINDOW_HEIGHT = -1;
inline constexpr int16_t MAX_WINDOW_HEIGHT = 181;

void ApplyLeftWidthRule(WindowRect& rect);
void ApplyRightWidthRule(WindowRect& rect);
void ApplyTopHeightRule(WindowRect& rect);
void ApplyBottomHeightRule(WindowRect& rect);

}  // namespace fex
