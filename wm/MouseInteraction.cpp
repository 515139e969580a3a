#include "wm/MouseInteraction.h"

#include "tables/Tables.h"
#include "wm/DragMode.h"
#include "wm/DragUpdate.h"
#include "wm/PressHandling.h"
#include "wm/ReleaseActions.h"

namespace fex {

void AdvanceInteraction(Desktop& desktop, Interaction& loop) {
  if (loop.ButtonDown == NO && loop.PressLatch == YES) {
    RunReleaseActions(desktop, loop);
  }
  if (loop.ButtonDown == NO) {
    loop.PressLatch = NO;
    loop.ActiveDrag = DRAG_NONE;
  }
  if (loop.ButtonDown == YES && loop.PressLatch == NO) {
    HandlePress(desktop, loop);
  }
  // Also in the pass of the press, once it has been taken up.
  if (loop.ButtonDown == YES && loop.PressLatch == YES) {
    UpdateDrag(desktop, loop);
  }
}

}  // namespace fex
