#pragma once

#include <string>
#include <string_view>

#include "script/ReplayScript.h"

namespace fex {

// The lines a script was refused for, one "<name>:<line>: <what>" each and
// a count of the rest, control bytes shown escaped: what fexos-replay says
// and every player shows. Empty when the script was understood.
std::string ScriptErrorText(const ReplayScript& script, std::string_view name);

}  // namespace fex
