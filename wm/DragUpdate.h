#pragma once

#include "tables/Desktop.h"
#include "wm/Interaction.h"

namespace fex {

// Every pass while a taken-up press is held. A move or resize recomputes
// FrontWindow's NormalRect from the press snapshot whenever the pointer, in the
// axes the drag follows, stands elsewhere than at the last update, so the window
// follows the pointer all the way back to where it started; it then redraws the
// front window over the unchanged backdrop. A held title button shows its
// pressed face while the pointer is on it and its released face elsewhere,
// repainted only when PointerRegion differs from FaceRegion.
void UpdateDrag(Desktop& desktop, Interaction& loop);

}  // namespace fex
