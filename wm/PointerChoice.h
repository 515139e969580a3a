#pragma once

#include "pc/Kit.h"
#include "pointer/PointerShapes.h"
#include "wm/HitRegion.h"
#include "wm/Interaction.h"

namespace fex {

// The pass's hit test on the front window and the pointer it shows: sets
// PreviousPointerRegion and PointerRegion from PointerX, PointerY and FrontX1..,
// and installs the region's pointer exactly when the region number changed.
// Skipped while a move or resize is under way (PointerRegion stays HIT_NONE and
// the pointer keeps its shape).
void ChoosePointer(Kit& kit, PointerShapes& pointers, Interaction& interaction);

// The PointerShapes slot shown over the region.
PointerSlot PointerSlotOfRegion(HitRegion region);

}  // namespace fex
