#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace fex {

// The DOS key text for a browser key, by the KeyboardEvent.key value the page
// read ("Tab", "Escape", "ArrowUp", "F5", "a"). Nothing for keys a PC keyboard
// buffer never sees on its own (Shift, dead keys, characters outside ASCII).
std::optional<std::string> KeyTextForDomKey(std::string_view domKey);

}  // namespace fex
