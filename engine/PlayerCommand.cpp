/*
 * Turns the name of a key into the order it gives the player, and keeps the help text a host shows
 * for the same keys. The two tables are separate and no code ties them together, so a key changed
 * in kKeyOrders needs its line in kKeyHelp changed too.
 */
#include "engine/PlayerCommand.h"

#include <array>

namespace fex {
namespace {

struct KeyOrder {
  std::string_view name;
  PlayerOrder order;
};

// As the players people know have them (mpv, online video).
constexpr std::array<KeyOrder, 11> kKeyOrders{{
    {"space", {PlayerCommand::PlayPause}},
    {".", {PlayerCommand::PassForward}},
    {",", {PlayerCommand::PassBack}},
    {"left", {PlayerCommand::Back}},
    {"right", {PlayerCommand::Forward}},
    {"home", {PlayerCommand::ToStart}},
    {"end", {PlayerCommand::ToEnd}},
    {"<", {PlayerCommand::Slower}},
    {">", {PlayerCommand::Faster}},
    {"enter", {PlayerCommand::TakeOver}},
    {"?", {PlayerCommand::ShowKeys}},
}};

constexpr std::array<PlayerKeyHelp, 9> kKeyHelp{{
    {"Space", "play or pause"},
    {".", "one pass forward (paused)"},
    {",", "one pass back (paused)"},
    {"Left, Right", "5 seconds back, forward"},
    {"Home, End", "to the start, to the end"},
    {"0 to 9", "to 0 % to 90 % of the session"},
    {"<, >", "slower, faster (1, 2, 4 times, as fast as it goes)"},
    {"Enter", "take over: the desktop is yours from here"},
    {"?", "these keys"},
}};

}  // namespace

std::optional<PlayerOrder> PlayerOrderForKey(std::string_view keyName) {
  for (const KeyOrder& key : kKeyOrders) {
    if (key.name == keyName) {
      return key.order;
    }
  }
  // Digits are worked out, not listed: "7" gives ToTenth with the value 7. The size check comes
  // first, so an empty name is not indexed and "10" finds nothing.
  if (keyName.size() == 1 && keyName[0] >= '0' && keyName[0] <= '9') {
    return PlayerOrder{PlayerCommand::ToTenth, keyName[0] - '0'};
  }
  return std::nullopt;
}

std::span<const PlayerKeyHelp> PlayerKeys() {
  return kKeyHelp;
}

std::string PlayerKeysText(std::size_t width) {
  std::string text;
  for (const PlayerKeyHelp& key : kKeyHelp) {
    text.append("  ").append(key.keys);
    // Keys that fill the column or overrun it still get one blank: at width 8, "Space" is followed
    // by three and "Left, Right" by one.
    text.append(key.keys.size() < width ? width - key.keys.size() : 1, ' ');
    text.append(key.does).append("\n");
  }
  return text;
}

}  // namespace fex
