#pragma once

#include <string>
#include <string_view>

namespace fex {

// Text from a script or the command line made safe to show on a terminal:
// control bytes (C0 below a space, DEL, and C1, U+0080 to U+009F, which a
// terminal may act on as the ESC sequences they stand for) and bytes that are
// not UTF-8 as \xNN, a backslash as \\, so that an escape sequence in a script
// cannot drive the terminal that shows its error. Other UTF-8 is kept.
std::string PrintableText(std::string_view text);

}  // namespace fex
