#pragma once

#include <filesystem>
#include <utility>

#include "hosts/headless/HeadlessHost.h"
#include "hosts/headless/RecordingConsole.h"
#include "pc/DosDrive.h"
#include "pc/Kit.h"
#include "pc/MachineDescription.h"
#include "pc/Platform.h"

namespace fex {

// The emulated PC on the headless host, put together in the order its parts
// need each other: the host, the kit on it, a recording console and drive D:
// on the given host folder. What the replay tool, the benchmarks and the tests
// start a shell on.
struct HeadlessPc {
  explicit HeadlessPc(std::filesystem::path driveRoot, MachineDescription machine = {},
                      DosDrive::HostOpen hostOpen = nullptr)
      : host(machine), kit(host), drive(std::move(driveRoot), hostOpen) {}
  HeadlessPc(const HeadlessPc&) = delete;
  HeadlessPc& operator=(const HeadlessPc&) = delete;

  HeadlessHost host;
  Kit kit;
  RecordingConsole console;
  DosDrive drive;
  Platform platform{host, kit, console, drive};
};

}  // namespace fex
