#pragma once

#include <cstdint>
#include <string>

#include "pc/Console.h"
#include "pc/DosDrive.h"
#include "pc/Host.h"
#include "pc/Kit.h"

namespace fex {

// Everything the shell reaches of the emulated PC, bundled for it.
struct Platform {
  Host& host;
  Kit& kit;
  Console& console;
  DosDrive& drive;

  // One key text without waiting (empty when none); polls the host first.
  std::string ReadKey() {
    host.PollInput();
    return host.Keys().Read();
  }
  int32_t SecondsSinceMidnight() { return host.SecondsSinceMidnight(); }
};

}  // namespace fex
