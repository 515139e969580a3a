#pragma once

#include <string>

#include "pc/Platform.h"
#include "pc/Random.h"
#include "pointer/PointerShapes.h"
#include "tables/Desktop.h"
#include "wm/Interaction.h"

namespace fex {

// The whole state of one run of FEX OS, created by the shell: the tables, the
// pointer shapes, the main loop's globals and the random generator. Nothing
// lives in namespace-level globals, so every test starts from a fresh system.
struct System {
  explicit System(Platform& platformRef) : platform(platformRef), desktop(platformRef.kit) {}
  Platform& platform;
  Desktop desktop;
  PointerShapes pointers;
  Interaction interaction;
  std::string LastKey;
  Random random;
};

}  // namespace fex
