/*
 * Handles Tab by bringing the last program in the order to the front, first ending a drag if
 * another program was there.
 */
#include "wm/TabRule.h"

#include "wm/DragMode.h"
#include "wm/Programs.h"

namespace fex {

void ApplyTabRule(Desktop& desktop, Interaction& loop) {
  const Tables& tables = desktop.tables;
  if (tables.ProgramCount < 1) {
    return;
  }
  const int16_t backMost = tables.ZOrderList[tables.ProgramCount];
  if (backMost != tables.ZOrderList[1]) {
    loop.ActiveDrag = DRAG_NONE;
  }
  BringToFront(desktop, backMost);
}

}  // namespace fex
