#pragma once

#include "pc/Kit.h"
#include "tables/Tables.h"

namespace fex {

// The window manager's tables together with the kit they are drawn through:
// what the window manager and the renderer work on.
struct Desktop {
  explicit Desktop(Kit& kitRef) : kit(kitRef) {}
  Kit& kit;
  Tables tables;
};

}  // namespace fex
