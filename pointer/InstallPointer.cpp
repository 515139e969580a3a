/*
 * One index picks both a slot's hot spot and its mask bytes; index 0 means no pointer, so the
 * assert excludes it.
 */
#include "pointer/InstallPointer.h"

#include <cassert>
#include <cstddef>

namespace fex {

void InstallPointer(Kit& kit, PointerShapes& pointers, PointerSlot slot) {
  const std::size_t index = SlotIndex(slot);
  assert(index >= 1 && index <= POINTER_SLOTS);
  const PointerSlotInfo& info = kPointerSlots[index];
  kit.SetPointerShape(info.hotX, info.hotY, pointers.Slots[index]);
  pointers.Installed = slot;
}

}  // namespace fex
