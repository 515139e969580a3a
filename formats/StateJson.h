#pragma once

#include <nlohmann/json.hpp>

#include "shell/System.h"

namespace fex {

// The system's state as fexos-replay's `state` command writes it: the tables
// by their own names (texts without their trailing spaces, arrays in index
// order from 1), the main loop's carried-over globals and the mouse as the kit
// and the driver see it. Keys keep the documented order.
nlohmann::ordered_json StateJson(const System& system);

}  // namespace fex
