#pragma once

#include <string>

#include "hosts/headless/HeadlessHost.h"
#include "pc/Kit.h"
#include "shell/Shell.h"

namespace fex {

// A shell with the kit and the headless host it runs on, as the comparison
// of two machines reads them.
struct MachineView {
  const Shell& shell;
  const Kit& kit;
  const HeadlessHost& host;
};

// Empty when the two machines hold the same: every layer byte for byte and
// its damage, the shown picture, the state JSON, the tables' bytes, the
// interaction, what the composition last drew, the pointer shapes, the last
// key, the random generator's numbers to come, the mouse driver, the
// keyboard's queue and reads, the passes and the exit code. Otherwise the
// first that differs, said plainly. What a shell restored from a snapshot
// must share with the one it was taken from at every pass after.
std::string MachinesDiffer(const MachineView& a, const MachineView& b);

}  // namespace fex
