#pragma once

#include "platform/Kit.h"
#include "wm/Tables.h"

namespace fex {

// The window manager's tables together with the kit they are drawn through:
// what the window manager and the renderer work on.
struct Desktop {
  explicit Desktop(Kit& kitRef) : kit(kitRef) {}
  Kit& kit;
  Tables tables;
};

}  // namespace fex
