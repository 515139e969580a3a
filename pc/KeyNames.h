#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace fex {

// The key text the keyboard hands out for a named key: tab, esc, enter, space,
// backspace, up, down, left, right, f1 to f12, hash (the # a script cannot
// write, for # starts its comments), or a single printable character.
// Nothing for any other name. The one table of key texts: the hosts name the
// keys they read, and replay scripts use the same names.
std::optional<std::string> KeyTextForName(std::string_view name);

// The other way, for writing a script: the name of the key whose text this is.
// Nothing for a text no key gives.
std::optional<std::string> KeyNameForText(std::string_view text);

}  // namespace fex
