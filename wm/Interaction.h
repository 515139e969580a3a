#pragma once

#include <cstdint>

#include "wm/DragMode.h"
#include "wm/HitRegion.h"

namespace fex {

// The main loop's globals on the mouse side. All start at 0. The per-pass ones
// are rewritten every pass; PointerRegion, PressLatch, ActiveDrag, FaceRegion and
// the press snapshot carry over from pass to pass.
struct Interaction {
  // Per pass.
  int16_t PointerX = 0;
  int16_t PointerY = 0;
  int16_t FrontWindow = 0;
  int16_t FrontX1 = 0;
  int16_t FrontX2 = 0;
  int16_t FrontY1 = 0;
  int16_t FrontY2 = 0;
  HitRegion PreviousPointerRegion{};
  int16_t ButtonDown = 0;
  // Carried over.
  HitRegion PointerRegion{};
  int16_t PressLatch = 0;
  DragMode ActiveDrag = DRAG_NONE;
  HitRegion FaceRegion{};  // the region a held title button's face was last painted for
  int16_t PressX = 0;
  int16_t PressY = 0;
  int16_t StartX1 = 0;
  int16_t StartX2 = 0;
  int16_t StartY1 = 0;
  int16_t StartY2 = 0;
  // Where the pointer stood at the last drag update (before the first: the press
  // point), so that a drag recomputes exactly when the pointer has moved.
  int16_t LastDragX = 0;
  int16_t LastDragY = 0;
};

}  // namespace fex
