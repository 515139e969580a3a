#pragma once

#include <SDL.h>

#include <optional>
#include <string>

namespace fex {

// The window's own keys, taken before the shell's: the shell never sees them.
enum class WindowKey { None, Fullscreen, Aspect, Screenshot, Movie };
WindowKey WindowKeyOf(const SDL_KeyboardEvent& key);
// While a session plays (fexos --play) the keys are the player's, by the
// names the engine maps to its commands: this gives the names of the keys
// without a character ("space", "left", "right", "home", "end", "enter");
// the others come as text input, each character its own name.
std::optional<std::string> PlayerKeyName(const SDL_KeyboardEvent& key);

// The key text of a key that reaches the keyboard through key-down events
// rather than text input: the control characters and the keys without a
// character code. Nothing for any other key (the printable ones come as text).
std::optional<std::string> ShellKeyText(SDL_Scancode key);

}  // namespace fex
