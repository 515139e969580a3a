#pragma once

// The desktop is composed off screen and reaches the screen only as a copy of
// the whole FRAME_LAYER: the wallpaper, the windows behind the front program on
// BACKDROP_LAYER, then the front window on FRAME_LAYER.

#include <cstdint>

#include "tables/Desktop.h"

namespace fex {

// Window n's content picture (from its layer's top-left corner) and decoration onto target.
void DrawWindow(Desktop& desktop, int16_t window, int16_t target);
// Rebuilds BACKDROP_LAYER from the wallpaper and every back program's first
// window, back to front, and copies it to FRAME_LAYER.
void ComposeBackdrop(Desktop& desktop);
// Draws the front window onto FRAME_LAYER and shows it (ShowFrameLayer).
void PresentFrontWindow(Desktop& desktop);
// Copies FRAME_LAYER to the screen, the pointer hidden exactly for the copy:
// the only way the screen ever changes.
void ShowFrameLayer(Kit& kit);

}  // namespace fex
