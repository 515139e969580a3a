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

  // The pass's input step, first in every pass: the host moves its pending
  // input into the mouse and keyboard. A host with a display holds the pass
  // to the display's clock here and shows the last pass's picture.
  void TakePassInput() { host.PollInput(); }
  // One key text without waiting (empty when none).
  std::string ReadKey() { return host.Keys().Read(); }
  int32_t SecondsSinceMidnight() { return host.SecondsSinceMidnight(); }
};

}  // namespace fex
