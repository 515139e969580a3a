/*
 * Carries a held press forward by one pass. UpdateDrag looks the active mode up in the drag rules:
 * a match moves window sides from the press snapshot, and a miss goes to the table of held title
 * buttons. Each branch records what it last acted on, in LastDragX and LastDragY or in FaceRegion,
 * and paints nothing while that still holds.
 */
#include "wm/DragUpdate.h"

#include <array>

#include "render/Composition.h"
#include "render/Layers.h"
#include "render/TitleButtonFaces.h"
#include "wm/DragMode.h"
#include "wm/DragTable.h"
#include "wm/HitRegion.h"
#include "wm/SizeLimits.h"
#include "wm/WindowTable.h"

namespace fex {

namespace {

struct HeldButton {
  int16_t mode;
  int16_t overRegion;  // PointerRegion while the pointer is on the button
  void (*down)(Desktop&, int16_t);
  void (*up)(Desktop&, int16_t);
};

// Maximize and restore share one region, so only the mode tells their faces apart.
constexpr std::array<HeldButton, 3> kHeldButtons{{
    {DRAG_MAX_BUTTON, HIT_MAX_BUTTON, PaintMaxButtonDown, PaintMaxButtonUp},
    {DRAG_RESTORE_BUTTON, HIT_MAX_BUTTON, PaintRestoreButtonDown, PaintRestoreButtonUp},
    {DRAG_MIN_BUTTON, HIT_MIN_BUTTON, PaintMinButtonDown, PaintMinButtonUp},
}};

int16_t Plus(int16_t start, int delta) {
  return static_cast<int16_t>(start + delta);
}

void FollowPointer(Desktop& desktop, Interaction& loop, const DragRule& rule) {
  const bool followsX = rule.left || rule.right;
  const bool followsY = rule.top || rule.bottom;
  // Motion along an axis the drag ignores is dropped: in DRAG_LEFT, a purely vertical motion
  // redraws nothing.
  const bool moved = (followsX && loop.PointerX != loop.LastDragX) ||
                     (followsY && loop.PointerY != loop.LastDragY);
  if (!moved) {
    return;
  }
  loop.LastDragX = loop.PointerX;
  loop.LastDragY = loop.PointerY;

  // Offsets count from the press, not the last update, so a side held back by a limit leaves no
  // error behind: StartX1 100, PressX 98 and PointerX 90 give X1 92 before the limit.
  const int dx = loop.PointerX - loop.PressX;
  const int dy = loop.PointerY - loop.PressY;
  WindowRect& rect = desktop.tables.WindowTable[loop.FrontWindow].NormalRect;
  if (rule.move) {
    rect.X1 = Plus(loop.StartX1, dx);
    rect.X2 = Plus(loop.StartX2, dx);
    rect.Y1 = Plus(loop.StartY1, dy);
    rect.Y2 = Plus(loop.StartY2, dy);
  } else {
    if (rule.left) {
      rect.X1 = Plus(loop.StartX1, dx);
      ApplyLeftWidthRule(rect);
    }
    if (rule.right) {
      rect.X2 = Plus(loop.StartX2, dx);
      ApplyRightWidthRule(rect);
    }
    if (rule.top) {
      rect.Y1 = Plus(loop.StartY1, dy);
      ApplyTopHeightRule(rect);
    }
    if (rule.bottom) {
      rect.Y2 = Plus(loop.StartY2, dy);
      ApplyBottomHeightRule(rect);
    }
  }

  // Only the front window changed: wipe its old image with the backdrop.
  SyncDisplayedRect(desktop.tables, loop.FrontWindow);
  desktop.kit.CopyLayer(BACKDROP_LAYER, FRAME_LAYER);
  PresentFrontWindow(desktop);
}

void FollowButtonFace(Desktop& desktop, Interaction& loop) {
  for (const HeldButton& button : kHeldButtons) {
    if (button.mode != loop.ActiveDrag) {
      continue;
    }
    // Crossing between two regions off the button, say HIT_TITLE to HIT_CLIENT, paints the
    // released face again.
    if (loop.PointerRegion != loop.FaceRegion) {
      loop.FaceRegion = loop.PointerRegion;
      const auto paint = loop.PointerRegion == button.overRegion ? button.down : button.up;
      paint(desktop, loop.FrontWindow);
    }
    return;
  }
}

}  // namespace

// DRAG_NONE matches neither table, so nothing happens.
void UpdateDrag(Desktop& desktop, Interaction& loop) {
  if (const DragRule* rule = DragRuleOfMode(loop.ActiveDrag)) {
    FollowPointer(desktop, loop, *rule);
  } else {
    FollowButtonFace(desktop, loop);
  }
}

}  // namespace fex
