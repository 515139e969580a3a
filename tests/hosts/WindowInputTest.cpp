// The window's mouse button as the shell sees it, once a pass: SDL's events
// read through WindowInput into the mouse driver, with no display (SDL's
// event queue alone, the events pushed onto it as the window would get them).

#include "hosts/sdl/WindowInput.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fex {
namespace {

class NoWindow : public WindowInput::Window {
 public:
  void Destroyed() override {}
  void ShownAgain() override {}
  void TakeKey(WindowKey) override {}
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

}  // namespace
}  // namespace fex
