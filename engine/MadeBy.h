#pragma once

#include <string>
#include <string_view>

namespace fex {

// A recording's comment line, without its "# ": what made it (who: "fexos
// --record", "the fexos page") and when, by the local time.
std::string MadeBy(std::string_view who);

}  // namespace fex
