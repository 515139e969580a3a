#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace fex {

// The name a replay script gives a browser key, by the KeyboardEvent.key
// value the page read: "Tab" is "tab", "ArrowUp" "up", "F5" "f5", "Home"
// "home", "a" itself. Nothing for keys a PC keyboard buffer never sees on
// its own (Shift, dead keys, characters outside ASCII). The player's keys
// are looked up by this name, the shell's by the text below.
std::optional<std::string> KeyNameForDomKey(std::string_view domKey);

// The DOS key text for a browser key. Nothing where the name has no text
// (Home and End are only the player's).
std::optional<std::string> KeyTextForDomKey(std::string_view domKey);

}  // namespace fex
