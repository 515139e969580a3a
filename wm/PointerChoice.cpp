#include "wm/PointerChoice.h"

#include <array>
#include <cstddef>

#include "pc/YesNo.h"
#include "pointer/InstallPointer.h"
#include "wm/MouseInteraction.h"

namespace fex {

namespace {

// Slot by region number; 0 for numbers that are no region.
constexpr std::array<PointerSlot, 16> kRegionPointer{
    PointerSlot{},
    POINTER_ARROW,       // HIT_NONE
    POINTER_HORIZONTAL,  // HIT_LEFT
    POINTER_HORIZONTAL,  // HIT_RIGHT
    POINTER_VERTICAL,    // HIT_TOP
    POINTER_VERTICAL,    // HIT_BOTTOM
    POINTER_DIAGONAL_1,  // HIT_TOP_LEFT
    POINTER_DIAGONAL_2,  // HIT_TOP_RIGHT
    POINTER_DIAGONAL_2,  // HIT_BOTTOM_LEFT
    POINTER_DIAGONAL_1,  // HIT_BOTTOM_RIGHT
    PointerSlot{},
    POINTER_ARROW,  // HIT_TITLE
    PointerSlot{},
    POINTER_ARROW,  // HIT_MAX_BUTTON
    POINTER_ARROW,  // HIT_MIN_BUTTON
    POINTER_ARROW,  // HIT_CLIENT
};

}  // namespace

void ChoosePointer(Kit& kit, PointerShapes& pointers, Interaction& loop) {
  loop.PreviousPointerRegion = loop.PointerRegion;
  loop.PointerRegion = HIT_NONE;
  if (loop.PressLatch == YES && FollowsPointer(loop.ActiveDrag)) {
    return;
  }
  const Content front{
      .x1 = loop.FrontX1, .y1 = loop.FrontY1, .x2 = loop.FrontX2, .y2 = loop.FrontY2};
  loop.PointerRegion = HitRegionAt(loop.PointerX, loop.PointerY, front);
  // On every change of the number, even when the shape stays the same.
  if (loop.PointerRegion != loop.PreviousPointerRegion) {
    InstallPointer(kit, pointers, PointerSlotOfRegion(loop.PointerRegion));
  }
}

PointerSlot PointerSlotOfRegion(HitRegion region) {
  const auto number = static_cast<int16_t>(region);
  if (number < 0 || number >= static_cast<int16_t>(kRegionPointer.size())) {
    return PointerSlot{};
  }
  return kRegionPointer[static_cast<std::size_t>(number)];
}

}  // namespace fex
