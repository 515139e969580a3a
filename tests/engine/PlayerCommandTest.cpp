// The player's keys, by the names every host gives them: the one table.

#include "engine/PlayerCommand.h"

#include <gtest/gtest.h>

#include <string>

namespace fex {
namespace {

TEST(PlayerKeys, EachKeyIsItsCommand) {
  struct Case {
    const char* name;
    PlayerOrder order;
  };
  // The digit keys share one command and differ only in its number, so "5" must give ToTenth with
  // 5, not just ToTenth.
  const Case cases[] = {
      {"space", {PlayerCommand::PlayPause}}, {".", {PlayerCommand::PassForward}},
      {",", {PlayerCommand::PassBack}},      {"left", {PlayerCommand::Back}},
      {"right", {PlayerCommand::Forward}},   {"home", {PlayerCommand::ToStart}},
      {"end", {PlayerCommand::ToEnd}},       {"<", {PlayerCommand::Slower}},
      {">", {PlayerCommand::Faster}},        {"enter", {PlayerCommand::TakeOver}},
      {"?", {PlayerCommand::ShowKeys}},      {"0", {PlayerCommand::ToTenth, 0}},
      {"5", {PlayerCommand::ToTenth, 5}},    {"9", {PlayerCommand::ToTenth, 9}},
  };
  for (const Case& c : cases) {
    // An optional without a value equals no order, so a name that is not found fails here with its
    // name shown.
    EXPECT_EQ(PlayerOrderForKey(c.name), c.order) << c.name;
  }
  // The shell's keys and the others are none of the player's.
  for (const char* name : {"tab", "esc", "up", "down", "a", " ", "f1", "hash", "", "10", "Space"}) {
    // Names must match whole and in case: "10" is not taken for "1" or "0", nor "Space" for
    // "space".
    EXPECT_FALSE(PlayerOrderForKey(name).has_value()) << name;
  }
}

TEST(PlayerKeys, TheListNamesEveryKey) {
  std::string listed;
  for (const PlayerKeyHelp& key : PlayerKeys()) {
    EXPECT_FALSE(key.does.empty()) << key.keys;
    // Only the key names are joined, so a comma or full stop in a description cannot pass for a
    // key.
    listed.append(key.keys).append(" ");
  }
  for (const char* key :
       {"Space", ".", ",", "Left", "Right", "Home", "End", "0 to 9", "<", ">", "Enter", "?"}) {
    // A substring search leaves the list free to order its keys and to put several in one entry.
    EXPECT_NE(listed.find(key), std::string::npos) << key;
  }
}

}  // namespace
}  // namespace fex
