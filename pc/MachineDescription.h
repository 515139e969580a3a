#pragma once

#include <cstdint>

namespace fex {

// What the emulated PC has, as the kit's start-up checks see it. The real
// host describes a machine that passes every check; tests describe ones that fail.
struct MachineDescription {
  bool Has386 = true;
  bool HasExpandedMemoryManager = true;
  int16_t FreeExpandedPages = 2048;  // 16 KB pages; 32 MB, a generous memory manager
  bool HasMouseDriver = true;
};

}  // namespace fex
