#pragma once

#include "pc/Kit.h"
#include "tables/DrawnDesktop.h"
#include "tables/Tables.h"

namespace fex {

// The window manager's tables together with the kit they are drawn through:
// what the window manager and the renderer work on, and what the renderer
// last drew from them.
struct Desktop {
  explicit Desktop(Kit& kitRef) : kit(kitRef) {}
  Kit& kit;
  Tables tables;
  DrawnDesktop drawn;
};

}  // namespace fex
