#pragma once

// What a user asks of a session being played, the same in every host: a
// host maps its own keys or buttons to these, and its keys only once, by
// name, through PlayerOrderForKey. Live, no key is the player's: every key
// goes to the shell.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace fex {

enum class PlayerCommand {
  PlayPause,  // pause, or play on
  Play,
  Pause,
  PassForward,  // one pass, paused
  PassBack,     // one pass back, paused
  Back,         // five seconds back
  Forward,      // five seconds on
  ToStart,
  ToEnd,
  ToTenth,  // value: 0 to 9, to 0 % to 90 % of the session
  ToPass,   // value: the pass (a slider)
  Slower,   // through the speeds 1, 2, 4 and as fast as it goes
  Faster,
  Speed,     // value: 1, 2, 4, or 0 for as fast as it goes
  TakeOver,  // live from here on
  ShowKeys,  // the host shows the keys (PlayerKeys)
};

struct PlayerOrder {
  PlayerCommand command = PlayerCommand::PlayPause;
  int64_t value = 0;
  bool operator==(const PlayerOrder&) const = default;
};

// Five seconds of the display's 70 passes a second.
inline constexpr int64_t kPlayerJumpPasses = 350;

// The player's order for a key, by the key's name: a replay script's name
// ("space", "left", "right", "enter", a printable character such as "." or
// "<") or "home" and "end". Nothing for a key that is not the player's.
std::optional<PlayerOrder> PlayerOrderForKey(std::string_view keyName);

// The player's keys as a host shows them (fexos --help, the terminal, the
// page's panel): the keys, and what they do.
struct PlayerKeyHelp {
  std::string_view keys;
  std::string_view does;
};
std::span<const PlayerKeyHelp> PlayerKeys();
// The same as lines of text: each indented by two blanks, its keys in a
// column `width` wide, then what they do.
std::string PlayerKeysText(std::size_t width);

}  // namespace fex
