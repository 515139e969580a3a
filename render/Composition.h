#pragma once

// The desktop is composed off screen and reaches the screen only as a copy of
// FRAME_LAYER: the wallpaper, the windows behind the front program on
// BACKDROP_LAYER, then the front window on FRAME_LAYER. Each step redraws only
// what changed since it last ran (the kit's damage of the layers it reads,
// and the windows whose place, style or title changed), and leaves its own
// layer as the whole composition would.

#include <cstdint>

#include "tables/Desktop.h"

namespace fex {

// Window n's content picture (from its layer's top-left corner) and decoration onto target.
void DrawWindow(Desktop& desktop, int16_t window, int16_t target);
// BACKDROP_LAYER: the wallpaper and every back program's first window, back
// to front. What it changed reaches FRAME_LAYER with PresentFrontWindow.
void ComposeBackdrop(Desktop& desktop);
// FRAME_LAYER: BACKDROP_LAYER with the front window drawn over it; then shown.
// Where the front window was drawn before it moved or changed size, the
// backdrop shows again.
void PresentFrontWindow(Desktop& desktop);
// Copies what FRAME_LAYER changed to the screen, the pointer hidden exactly
// for the copy: the only way the screen ever changes.
void ShowFrameLayer(Desktop& desktop);

// The whole composition made again from nothing but the wallpaper, the
// content layers and the tables, every layer copied and every window drawn:
// what the steps above must leave, for the checks that hold them to it.
void ComposeWholeDesktop(Desktop& desktop);

}  // namespace fex
