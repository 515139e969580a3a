#pragma once

// The mouse interaction with the front window: presses, moves, resizes and the
// title buttons, from the press through every held pass to the release.

#include "tables/Desktop.h"
#include "wm/DragMode.h"
#include "wm/Interaction.h"

namespace fex {

// The mouse side of a pass, after ButtonDown was read: release actions, the end
// of a press, press handling and the drag update, in this order, all acting on
// FrontWindow with the pass's pointer position and PointerRegion. Nothing has a
// pass of its own; the state carried between passes is in the Interaction.
void AdvanceInteraction(Desktop& desktop, Interaction& interaction);

// Whether the mode is a move or a resize (not DRAG_NONE, not a title button).
bool FollowsPointer(DragMode mode);

}  // namespace fex
