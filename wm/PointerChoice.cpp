/*
 * Turns the pointer position into a hit region and the region into a pointer shape, leaving the
 * region in Interaction for the press and drag code.
 */
#include "wm/PointerChoice.h"

#include "pc/YesNo.h"
#include "pointer/InstallPointer.h"
#include "wm/MouseInteraction.h"

namespace fex {

void ChoosePointer(Kit& kit, PointerShapes& pointers, Interaction& interaction) {
  interaction.PreviousPointerRegion = interaction.PointerRegion;
  // Set before the early return, so the first test after a drag compares with HIT_NONE: landing on
  // HIT_LEFT goes from 1 to 2 and installs the pointer again.
  interaction.PointerRegion = HIT_NONE;
  // A held title button goes on to the test, since its face depends on a fresh region.
  if (interaction.PressLatch == YES && FollowsPointer(interaction.ActiveDrag)) {
    return;
  }
  const Content front{.x1 = interaction.FrontX1,
                      .y1 = interaction.FrontY1,
                      .x2 = interaction.FrontX2,
                      .y2 = interaction.FrontY2};
  interaction.PointerRegion = HitRegionAt(interaction.PointerX, interaction.PointerY, front);
  // On every change of the number, even when the shape stays the same.
  if (interaction.PointerRegion != interaction.PreviousPointerRegion) {
    InstallPointer(kit, pointers, PointerSlotOfRegion(interaction.PointerRegion));
  }
}

PointerSlot PointerSlotOfRegion(HitRegion region) {
  switch (region) {
    case HIT_LEFT:
    case HIT_RIGHT:
      return POINTER_HORIZONTAL;
    case HIT_TOP:
    case HIT_BOTTOM:
      return POINTER_VERTICAL;
    // Opposite corners resize along the same diagonal, so they share a shape.
    case HIT_TOP_LEFT:
    case HIT_BOTTOM_RIGHT:
      return POINTER_DIAGONAL_1;
    case HIT_TOP_RIGHT:
    case HIT_BOTTOM_LEFT:
      return POINTER_DIAGONAL_2;
    case HIT_NONE:
    case HIT_TITLE:
    case HIT_MAX_BUTTON:
    case HIT_MIN_BUTTON:
    case HIT_CLIENT:
      return POINTER_ARROW;
  }
  // A number that is no region (0 before any test).
  return PointerSlot{};
}

}  // namespace fex
