#pragma once

#include "tables/Desktop.h"
#include "wm/Interaction.h"

namespace fex {

// The first pass that sees the button up after a press was taken up. A title
// button released while it shows its pressed face acts: maximize, restore; the
// minimize button only redraws the window. A move or resize needs nothing.
void RunReleaseActions(Desktop& desktop, Interaction& loop);

}  // namespace fex
