#pragma once

// A script's input as the emulated PC sees it: the `mouse`, `down`, `up` and
// `key` lines go into the host's mouse driver and keyboard as they come, and
// before every pass the pointer and the button are reported again, as a mouse
// held still keeps reporting where it is, whatever start-up did to the driver.
// fexos-replay, fexos --play and the page all feed a script through this.

#include <array>
#include <cstdint>
#include <optional>

#include "pc/Host.h"
#include "script/ReplayScript.h"

namespace fex {

class ScriptInput {
 public:
  // A `mouse`, `down`, `up` or `key` command; any other is left alone.
  void Take(const ReplayCommand& command, Host& host);
  // Just before each pass.
  void BeforePass(Host& host) const;

 private:
  std::optional<std::array<int32_t, 2>> mouse_;  // screen pixels, once a script set it
  bool leftDown_ = false;
};

}  // namespace fex
