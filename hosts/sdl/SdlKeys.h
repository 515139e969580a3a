#pragma once

#include <SDL.h>

#include <optional>
#include <string>

namespace fex {

// The window's own keys, taken before the shell's: the shell never sees them.
enum class WindowKey { None, Fullscreen, Aspect, Screenshot, Movie, Pause, OnePass, TakeOver };
WindowKey WindowKeyOf(const SDL_KeyboardEvent& key);
// While a session plays (fexos --play) the player's keys are the window's
// too: Space pauses and plays on, Right runs one pass, Enter takes over.
WindowKey PlayerKeyOf(const SDL_KeyboardEvent& key);

// The key text of a key that reaches the keyboard through key-down events
// rather than text input: the control characters and the keys without a
// character code. Nothing for any other key (the printable ones come as text).
std::optional<std::string> ShellKeyText(SDL_Scancode key);

}  // namespace fex
