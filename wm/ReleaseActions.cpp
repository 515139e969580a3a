#include "wm/ReleaseActions.h"

#include "render/Composition.h"
#include "wm/DragMode.h"
#include "wm/HitRegion.h"
#include "wm/WindowTable.h"

namespace fex {

namespace {

// The whole screen: the title bar on rows 0 to 17, its bottom line on row 18,
// the frame just off the screen.
constexpr WindowRect kMaximizedRect{320, 181, 0, 319, 19, 199};

}  // namespace

void RunReleaseActions(Desktop& desktop, Interaction& loop) {
  WindowRecord& window = desktop.tables.WindowTable[loop.FrontWindow];
  if (loop.ActiveDrag == DRAG_MAX_BUTTON && loop.FaceRegion == HIT_MAX_BUTTON) {
    // NormalRect keeps the place to return to. The frame layer still holds this
    // pass's composition, and the maximized window covers all of it.
    window.Maximized = 1;
    window.DisplayedRect = kMaximizedRect;
    PresentFrontWindow(desktop);
    loop.FaceRegion = 0;
  }
  if (loop.ActiveDrag == DRAG_RESTORE_BUTTON && loop.FaceRegion == HIT_MAX_BUTTON) {
    window.Maximized = 0;
    SyncDisplayedRect(desktop.tables, loop.FrontWindow);
    ComposeBackdrop(desktop);
    PresentFrontWindow(desktop);
    loop.FaceRegion = 0;
  }
  if (loop.ActiveDrag == DRAG_MIN_BUTTON) {
    // Drawn again with both buttons released; nothing else changes.
    PresentFrontWindow(desktop);
    loop.FaceRegion = 0;
  }
}

}  // namespace fex
