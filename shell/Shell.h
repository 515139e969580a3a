#pragma once

#include "pc/Platform.h"
#include "shell/System.h"

namespace fex {

// The shell: start-up, the main loop one pass at a time, and shutdown.
// fexos calls Run(); tests and fexos-replay drive the steps themselves.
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
  // All of it: StartUp, passes until Esc, ShutDown.
  int Run();

  int ExitCode() const { return exitCode_; }
  System& system() { return system_; }

 private:
  System system_;
  int exitCode_ = 0;
};

}  // namespace fex
