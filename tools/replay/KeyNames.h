#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace fex {

// The key text the keyboard hands out for a key named in a replay script:
// tab, esc, enter, space, backspace, up, down, left, right, f1 to f12, or a
// single printable character. Nothing for any other name.
std::optional<std::string> KeyTextForName(std::string_view name);

}  // namespace fex
