#pragma once

#include <cstdint>

#include "pc/Kit.h"
#include "pointer/PointerShapes.h"

namespace fex {

// Hands slot's 64 bytes with the slot's hot spot to the mouse driver and
// records the slot as installed.
void InstallPointer(Kit& kit, PointerShapes& pointers, PointerSlot slot);

}  // namespace fex
