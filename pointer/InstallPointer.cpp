#include "pointer/InstallPointer.h"

#include <cassert>
#include <cstddef>

namespace fex {

void InstallPointer(Kit& kit, PointerShapes& pointers, int16_t slot) {
  assert(slot >= 1 && slot <= POINTER_SLOTS);
  const auto index = static_cast<std::size_t>(slot);
  const PointerSlotInfo& info = kPointerSlots[index];
  kit.SetPointerShape(info.hotX, info.hotY, pointers.Slots[index]);
  pointers.Installed = slot;
}

}  // namespace fex
