#include "wm/PointerChoice.h"

#include "pointer/InstallPointer.h"
#include "tables/Tables.h"
#include "wm/DragTable.h"
#include "wm/HitRegion.h"
#include "wm/HitTest.h"

namespace fex {

void ChoosePointer(Kit& kit, PointerShapes& pointers, Interaction& loop) {
  loop.PreviousPointerRegion = loop.PointerRegion;
  loop.PointerRegion = HIT_NONE;
  if (loop.PressLatch == YES && DragRuleOfMode(loop.ActiveDrag) != nullptr) {
    return;
  }
  loop.PointerRegion = HitRegionAt(loop.PointerX, loop.PointerY, loop.FrontX1, loop.FrontX2,
                                   loop.FrontY1, loop.FrontY2);
  // On every change of the number, even when the shape stays the same.
  if (loop.PointerRegion != loop.PreviousPointerRegion) {
    InstallPointer(kit, pointers, PointerSlotOfRegion(loop.PointerRegion));
  }
}

}  // namespace fex
