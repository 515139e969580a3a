#pragma once

#include "tables/Desktop.h"
#include "wm/Interaction.h"

namespace fex {

// A fresh press of the left button (ButtonDown -1, PressLatch 0). The click
// rule first: a press on a window behind brings its program to the front and
// leaves the press to be taken up afresh next pass, on the new front window.
// Otherwise the press is taken up (PressLatch -1) and, by PointerRegion, starts
// a move or resize of FrontWindow (with the press snapshot) or holds a title
// button; a maximized window is neither moved nor resized.
void HandlePress(Desktop& desktop, Interaction& loop);

}  // namespace fex
