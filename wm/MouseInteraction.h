#pragma once

// The mouse side of a pass, after ButtonDown was read: release actions, the end
// of a press, press handling and the drag update, in this order, all acting on
// FrontWindow with the pass's pointer position and PointerRegion. Nothing has a
// pass of its own; the state carried between passes is in the Interaction.

#include "tables/Desktop.h"
#include "wm/Interaction.h"

namespace fex {

void AdvanceInteraction(Desktop& desktop, Interaction& loop);

}  // namespace fex
