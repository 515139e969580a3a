#pragma once

#include "hosts/headless/HeadlessPc.h"
#include "pc/DataFolder.h"
#include "shell/Shell.h"

namespace fex {

// The shell after start-up, as fexos runs it but without a window.
struct StartedShell {
  StartedShell() { started = shell.StartUp(); }
  // Without its drive D: the start-up fails, and the bench says so.
  HeadlessPc pc{ShippedDriveD().value_or(std::filesystem::path())};
  HeadlessHost& host = pc.host;
  Shell shell{pc.platform};
  bool started = false;
};

}  // namespace fex
