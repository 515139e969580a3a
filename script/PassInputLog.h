#pragma once

// What each pass of a live run saw of the host's input, as a recording
// writes it down: the pointer and the button as the pass left them, and the
// keys that entered the keyboard before the pass's read of it. Whatever fed
// the host (its user, or a session being played) is recorded alike.

#include <cstdint>
#include <string>
#include <vector>

#include "pc/Host.h"
#include "pc/Keyboard.h"

namespace fex {

struct PassInput {
  int x = 0;  // screen pixels
  int y = 0;
  bool leftDown = false;
  std::vector<std::string> keyTexts;
};

class PassInputLog {
 public:
  // Before start-up: keys that come during its pause belong to the first pass.
  static void Begin(Host& host) { host.Keys().LogEntries(); }
  // After each pass.
  PassInput AfterPass(Host& host);
  // From here on, after passes the log did not see (a session played, a
  // seek; their keys taken from the keyboard's log as they ran): passes
  // have run, and keys entered since are this log's.
  void Resume(Host& host, uint64_t passes);

 private:
  uint64_t passes_ = 0;
  std::vector<Keyboard::Entry> keys_;  // entered, not yet recorded
};

}  // namespace fex
