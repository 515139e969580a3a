#pragma once

#include <string>
#include <string_view>

namespace fex {

// Text from a script or the command line made safe to show on a terminal:
// control bytes (below a space, and DEL) as \xNN, a backslash as \\, so that
// an escape sequence in a script cannot drive the terminal that shows its
// error. Other bytes, UTF-8 included, are kept.
std::string PrintableText(std::string_view text);

}  // namespace fex
