// The window's mouse button as the shell sees it, once a pass: SDL's events
// read through WindowInput into the mouse driver, with no display (SDL's
// event queue alone, the events pushed onto it as the window would get them).

#include "hosts/sdl/WindowInput.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace fex {
namespace {

class NoWindow : public WindowInput::Window {
 public:
  void Destroyed() override {}
  void ShownAgain() override {}
  void TakeKey(WindowKey) override {}
  void TakePlayerKey(std::string name) override { playerKeys.push_back(std::move(name)); }
  void CloseAsked() override { closed = true; }
  std::vector<std::string> playerKeys;
  bool closed = false;
};

SDL_Event Button(uint32_t type, uint8_t button) {
  SDL_Event event{};
  event.button.type = type;
  event.button.button = button;
  event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  event.button.clicks = 1;
  return event;
}

// Both halves of a click come in before one poll, as a touchpad's tap does:
// the host's button is already up again when the pass reads it.
std::vector<SDL_Event> Tap(uint8_t button) {
  return {Button(SDL_MOUSEBUTTONDOWN, button), Button(SDL_MOUSEBUTTONUP, button)};
}

TEST(WindowInput, APressAndReleaseBetweenTwoPassesReachTheShellAsAClick) {
  ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
  const struct {
    const char* name;
    std::vector<std::vector<SDL_Event>> beforePass;  // the events before each pass
    std::string left;  // the shell's left button at each pass: d down, u up
  } cases[] = {
      {"a tap: down for a pass, up the next", {Tap(SDL_BUTTON_LEFT), {}, {}}, "duu"},
      {"the right button's tap is no click", {Tap(SDL_BUTTON_RIGHT), {}}, "uu"},
  };
  for (const auto& c : cases) {
    Keyboard keys;
    MouseDriver mouse;
    WindowInput input(keys, mouse);
    const X11Watch x11;
    NoWindow window;
    const PictureRect picture{0, 0, 320, 200, 1};
    std::string seen;
    for (const std::vector<SDL_Event>& events : c.beforePass) {
      for (SDL_Event event : events) {
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
      }
      input.ReadEvents(x11, window);
      input.ReadPointer(nullptr, 0, 0, picture);
      seen += mouse.LeftDown() ? 'd' : 'u';
    }
    EXPECT_EQ(seen, c.left) << c.name;
  }
  SDL_Quit();
}

SDL_Event KeyDown(SDL_Scancode code) {
  SDL_Event event{};
  event.key.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  event.key.keysym.scancode = code;
  return event;
}

SDL_Event Text(const char* text) {
  SDL_Event event{};
  event.text.type = SDL_TEXTINPUT;
  std::snprintf(event.text.text, sizeof event.text.text, "%s", text);
  return event;
}

// While a session plays, every key is the player's, by its name, and none
// reaches the shell: Space as its key (its text is left alone), the
// characters as their text, each its own name; the close button asks a stop.
// Live, the same keys are the shell's.
TEST(WindowInput, WhileASessionPlaysTheKeysAreThePlayersByName) {
  ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
  const std::vector<SDL_Event> events = {KeyDown(SDL_SCANCODE_SPACE),  Text(" "),
                                         KeyDown(SDL_SCANCODE_PERIOD), Text("."),
                                         KeyDown(SDL_SCANCODE_HOME),   Text("<?7"),
                                         KeyDown(SDL_SCANCODE_RETURN), KeyDown(SDL_SCANCODE_TAB),
                                         KeyDown(SDL_SCANCODE_ESCAPE)};
  for (const bool playing : {true, false}) {
    Keyboard keys;
    MouseDriver mouse;
    WindowInput input(keys, mouse);
    input.SetShellInput(!playing);
    const X11Watch x11;
    NoWindow window;
    for (SDL_Event event : events) {
      ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1) << SDL_GetError();
    input.ReadEvents(x11, window);
    std::vector<std::string> shell;
    for (std::string key = keys.Read(); !key.empty(); key = keys.Read()) {
      shell.push_back(key);
    }
    if (playing) {
      EXPECT_EQ(window.playerKeys,
                (std::vector<std::string>{"space", ".", "home", "<", "?", "7", "enter"}));
      EXPECT_TRUE(shell.empty());
      EXPECT_TRUE(window.closed);
    } else {
      EXPECT_TRUE(window.playerKeys.empty());
      EXPECT_EQ(shell,
                (std::vector<std::string>{" ", ".", "<", "?", "7", "\r", "\t", "\x1b", "\x1b"}));
      EXPECT_FALSE(window.closed);
    }
  }
  SDL_Quit();
}

}  // namespace
}  // namespace fex
