#pragma once

// What the composition last drew on its layers, so that a pass redraws only
// what changed since: each window as it was drawn, with everything of the
// tables its picture depends on besides its content layer's bytes (which the
// kit's damage covers).

#include <array>
#include <cstdint>

#include "tables/FixedText.h"
#include "tables/Tables.h"

namespace fex {

struct DrawnWindow {
  int16_t Window = 0;  // 0: no window
  int16_t Layer = 0;
  int16_t Maximized = 0;
  int16_t Active = 0;
  WindowRect Rect;  // the DisplayedRect it was drawn at
  FixedText<40> Title;
};

struct DrawnDesktop {
  std::array<DrawnWindow, MAX_PROGRAMS> Backdrop{};  // on BACKDROP_LAYER, back to front
  int16_t BackdropCount = 0;
  DrawnWindow Front;  // on FRAME_LAYER
};

}  // namespace fex
