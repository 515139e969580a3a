#include "wm/PressHandling.h"

#include "render/TitleButtonFaces.h"
#include "wm/DragMode.h"
#include "wm/DragTable.h"
#include "wm/HitRegion.h"
#include "wm/Programs.h"

namespace fex {

namespace {

void TakeSnapshot(const DragRule& rule, Interaction& loop) {
  if (rule.left) {
    loop.StartX1 = loop.FrontX1;
  }
  if (rule.right) {
    loop.StartX2 = loop.FrontX2;
  }
  if (rule.top) {
    loop.StartY1 = loop.FrontY1;
  }
  if (rule.bottom) {
    loop.StartY2 = loop.FrontY2;
  }
  if (rule.left || rule.right) {
    loop.PressX = loop.PointerX;
  }
  if (rule.top || rule.bottom) {
    loop.PressY = loop.PointerY;
  }
  // The drag recomputes only once the pointer has left where it stands now.
  loop.LastDragX = loop.PointerX;
  loop.LastDragY = loop.PointerY;
}

}  // namespace

void HandlePress(Desktop& desktop, Interaction& loop) {
  Tables& tables = desktop.tables;
  const int16_t found = FindProgramAt(tables, loop.PointerX, loop.PointerY);
  loop.PressLatch = YES;
  if (found != 0 && found != tables.ZOrderList[1]) {
    BringToFront(desktop, found);
    // This pass's region and edges belong to the window that was in front, so
    // nothing starts on them; the next pass takes the press up on the new one.
    loop.PressLatch = NO;
    loop.ActiveDrag = DRAG_NONE;
    return;
  }

  const int16_t maximized = tables.WindowTable[loop.FrontWindow].Maximized;
  if (maximized == 0) {
    if (const DragRule* rule = DragRuleOfRegion(loop.PointerRegion)) {
      TakeSnapshot(*rule, loop);
      loop.ActiveDrag = rule->mode;
    }
  }

  if (loop.PointerRegion == HIT_MAX_BUTTON) {
    if (maximized == 0) {
      PaintMaxButtonDown(desktop, loop.FrontWindow);
      loop.ActiveDrag = DRAG_MAX_BUTTON;
    } else {
      PaintRestoreButtonDown(desktop, loop.FrontWindow);
      loop.ActiveDrag = DRAG_RESTORE_BUTTON;
    }
  } else if (loop.PointerRegion == HIT_MIN_BUTTON) {
    // Its face is painted by the drag update of this same pass.
    loop.ActiveDrag = DRAG_MIN_BUTTON;
  }
}

}  // namespace fex
