#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "pc/Host.h"
#include "pc/KitState.h"
#include "pc/Random.h"
#include "pc/SharedBytes.h"
#include "pointer/PointerShapes.h"
#include "tables/DrawnDesktop.h"
#include "tables/Tables.h"
#include "wm/Interaction.h"

namespace fex {

// Everything a pass of the shell depends on, as a value (Shell::Snapshot,
// Shell::Restore): the kit's layers with their damage, the emulated mouse
// driver and keyboard, the tables, how the composition last drew each
// window, the pointer shapes, the interaction, the last key, the random
// generator, the passes run and the exit code. Not in it: the console and
// drive D:, which only start-up reads, and what the host does around the
// devices (its display, its pacing), which a restore tells it through the
// kit's present. The layers and the tables are held in shared immutable
// pieces, so copies are cheap and a snapshot taken against an earlier one
// holds only what changed since.
struct MachineSnapshot {
  // The tables as their bytes: plain records of 16-bit numbers and texts
  // without padding (Snapshot.cpp holds them to that).
  using TableBytes = SharedBytes<sizeof(Tables)>;

  KitState kit;
  Host::Devices devices;
  TableBytes tables;
  DrawnDesktop drawn;
  PointerShapes pointers;
  Interaction interaction;
  std::string lastKey;
  Random random;
  int64_t passes = 0;
  int exitCode = 0;

  // The memory this snapshot holds of its own: itself and the pieces it made
  // when it was taken, not those it shares with the snapshot it was taken
  // against. The sum over keyframes taken each against the one before is
  // the memory they take together.
  std::size_t Bytes() const;
};

}  // namespace fex
