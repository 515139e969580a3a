#pragma once

#include <cstdint>

#include "pc/Platform.h"
#include "shell/MachineSnapshot.h"
#include "shell/System.h"

namespace fex {

// The shell: start-up, the main loop one pass at a time, and shutdown.
// The engine (engine/) drives the steps for every program; tests drive them
// themselves.
class Shell {
 public:
  explicit Shell(Platform& platform) : system_(platform) {}

  // Start-up up to the main loop. False when it failed (the message is on the
  // console) or a stop was requested during its pause; the kit is then closed,
  // and ExitCode() is the process's exit code (0 after a stop).
  bool StartUp();
  // One pass of the main loop. False when the pass read Esc.
  bool RunPass();
  // Shutdown after the loop ended; returns the process's exit code.
  int ShutDown();

  int ExitCode() const { return exitCode_; }
  // The passes run since start-up (RunPass calls).
  int64_t Passes() const { return passes_; }
  System& system() { return system_; }
  const System& system() const { return system_; }

  // Everything the passes to come depend on, as a value; pieces equal to
  // shareWith's are shared with it, not copied, so keyframes taken each
  // against the one before stay small.
  MachineSnapshot Snapshot(const MachineSnapshot* shareWith = nullptr) const;
  // Puts a snapshot back, into this shell or any other on the same kind of
  // host, started or not: the shell then runs on exactly as the one it was
  // taken from did, and the host is given the whole screen at once.
  void Restore(const MachineSnapshot& snapshot);

 private:
  System system_;
  int exitCode_ = 0;
  int64_t passes_ = 0;
};

}  // namespace fex
