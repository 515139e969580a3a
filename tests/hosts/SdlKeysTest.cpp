// Which host keys the window keeps for itself and which reach the shell, and
// as what.

#include "hosts/sdl/SdlKeys.h"

#include <gtest/gtest.h>

#include "engine/PlayerCommand.h"
#include "pc/KeyNames.h"

namespace fex {
namespace {

SDL_KeyboardEvent KeyDown(SDL_Scancode code, uint16_t modifiers = KMOD_NONE) {
  SDL_KeyboardEvent event{};
  event.type = SDL_KEYDOWN;
  event.keysym.scancode = code;
  event.keysym.mod = modifiers;
  return event;
}

TEST(SdlKeys, TheWindowKeepsItsOwnKeys) {
  struct Case {
    SDL_Scancode code;
    uint16_t modifiers;
    WindowKey expected;
  };
  const Case cases[] = {
      {SDL_SCANCODE_RETURN, KMOD_LALT, WindowKey::Fullscreen},
      {SDL_SCANCODE_KP_ENTER, KMOD_RALT, WindowKey::Fullscreen},
      {SDL_SCANCODE_F11, KMOD_NONE, WindowKey::Fullscreen},
      {SDL_SCANCODE_F10, KMOD_NONE, WindowKey::Aspect},
      {SDL_SCANCODE_F12, KMOD_NONE, WindowKey::Screenshot},
      {SDL_SCANCODE_PRINTSCREEN, KMOD_NONE, WindowKey::Screenshot},
      {SDL_SCANCODE_F12, KMOD_LSHIFT, WindowKey::Movie},
      {SDL_SCANCODE_PRINTSCREEN, KMOD_RSHIFT, WindowKey::Movie},
      // Enter without Alt, Tab and Esc are the shell's.
      {SDL_SCANCODE_RETURN, KMOD_NONE, WindowKey::None},
      {SDL_SCANCODE_RETURN, KMOD_LSHIFT, WindowKey::None},
      {SDL_SCANCODE_TAB, KMOD_NONE, WindowKey::None},
      {SDL_SCANCODE_ESCAPE, KMOD_NONE, WindowKey::None},
      {SDL_SCANCODE_F9, KMOD_NONE, WindowKey::None},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WindowKeyOf(KeyDown(c.code, c.modifiers)), c.expected)
        << SDL_GetScancodeName(c.code) << " with modifiers " << c.modifiers;
  }
}

// While a session plays, the keys without a character by their names, and
// the engine's order for each; Alt+Enter stays the window's fullscreen, taken
// first. The others come as text, each character its own name.
TEST(SdlKeys, ThePlayersKeys) {
  struct Case {
    SDL_Scancode code;
    std::optional<PlayerOrder> expected;
  };
  const Case cases[] = {
      {SDL_SCANCODE_SPACE, PlayerOrder{PlayerCommand::PlayPause}},
      {SDL_SCANCODE_LEFT, PlayerOrder{PlayerCommand::Back}},
      {SDL_SCANCODE_RIGHT, PlayerOrder{PlayerCommand::Forward}},
      {SDL_SCANCODE_HOME, PlayerOrder{PlayerCommand::ToStart}},
      {SDL_SCANCODE_END, PlayerOrder{PlayerCommand::ToEnd}},
      {SDL_SCANCODE_RETURN, PlayerOrder{PlayerCommand::TakeOver}},
      {SDL_SCANCODE_KP_ENTER, PlayerOrder{PlayerCommand::TakeOver}},
      {SDL_SCANCODE_TAB, std::nullopt},
      {SDL_SCANCODE_ESCAPE, std::nullopt},
      {SDL_SCANCODE_UP, std::nullopt},
      // Come as text, "." and "5".
      {SDL_SCANCODE_PERIOD, std::nullopt},
      {SDL_SCANCODE_5, std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> name = PlayerKeyName(KeyDown(c.code));
    const std::optional<PlayerOrder> order =
        name ? PlayerOrderForKey(*name) : std::optional<PlayerOrder>();
    EXPECT_EQ(order, c.expected) << SDL_GetScancodeName(c.code);
  }
  EXPECT_EQ(WindowKeyOf(KeyDown(SDL_SCANCODE_RETURN, KMOD_LALT)), WindowKey::Fullscreen);
}

TEST(SdlKeys, KeysWithoutTextReachTheShellAsItsKeyTexts) {
  struct Case {
    SDL_Scancode code;
    const char* name;  // the replay's name of the key text it must give
  };
  const Case cases[] = {
      {SDL_SCANCODE_TAB, "tab"},
      {SDL_SCANCODE_ESCAPE, "esc"},
      {SDL_SCANCODE_RETURN, "enter"},
      {SDL_SCANCODE_KP_ENTER, "enter"},
      {SDL_SCANCODE_BACKSPACE, "backspace"},
      {SDL_SCANCODE_UP, "up"},
      {SDL_SCANCODE_DOWN, "down"},
      {SDL_SCANCODE_LEFT, "left"},
      {SDL_SCANCODE_RIGHT, "right"},
      {SDL_SCANCODE_F1, "f1"},
      {SDL_SCANCODE_F5, "f5"},
      {SDL_SCANCODE_F9, "f9"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShellKeyText(c.code), KeyTextForName(c.name)) << c.name;
    EXPECT_TRUE(ShellKeyText(c.code).has_value()) << c.name;
  }
  // The window's keys, and the printable ones (which come as text input), give none.
  for (const SDL_Scancode code : {SDL_SCANCODE_F10, SDL_SCANCODE_F11, SDL_SCANCODE_F12,
                                  SDL_SCANCODE_PRINTSCREEN, SDL_SCANCODE_A, SDL_SCANCODE_SPACE}) {
    EXPECT_FALSE(ShellKeyText(code).has_value()) << SDL_GetScancodeName(code);
  }
}

}  // namespace
}  // namespace fex
