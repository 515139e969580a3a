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

void ChoosePointer(Kit& kit, PointerShapes& pointers, Interaction& interaction) {
  interaction.PreviousPointerRegion = interaction.PointerRegion;
  interaction.PointerRegion = HIT_NONE;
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
  const auto number = static_cast<int16_t>(region);
  if (number < 0 || number >= static_cast<int16_t>(kRegionPointer.size())) {
    return PointerSlot{};
  }
  return kRegionPointer[static_cast<std::size_t>(number)];
}

}  // namespace fex
