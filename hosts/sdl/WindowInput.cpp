#include "hosts/sdl/WindowInput.h"

#include <cstdint>
#include <string>

namespace fex {

void WindowInput::ReadEvents(const X11Watch& x11, Window& window) {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    switch (event.type) {
      case SDL_SYSWMEVENT:
        if (x11.WindowDestroyed(event)) {
          window.Destroyed();
        }
        break;
      case SDL_QUIT:
        if (shellInput_) {
          keys_.Push(std::string(kEscKey));
        } else {
          window.CloseAsked();
        }
        break;
      case SDL_KEYDOWN: {
        const WindowKey windowKey = WindowKeyOf(event.key);
        if (windowKey != WindowKey::None) {
          if (event.key.repeat == 0) {
            window.TakeKey(windowKey);
          }
          break;
        }
        if (!shellInput_) {
          if (const auto name = PlayerKeyName(event.key); name && event.key.repeat == 0) {
            window.TakePlayerKey(*name);
          }
          break;
        }
        if (const auto keyText = ShellKeyText(event.key.keysym.scancode)) {
          keys_.Push(*keyText);
        }
        break;
      }
      case SDL_TEXTINPUT:
        if (!shellInput_) {
          // The space came as its key, named.
          for (const char* c = event.text.text; *c != '\0'; ++c) {
            if (*c > ' ' && *c <= '~') {
              window.TakePlayerKey(std::string(1, *c));
            }
          }
          break;
        }
        // Printable ASCII only: the keyboard hands out one byte per key.
        for (const char* c = event.text.text; *c != '\0'; ++c) {
          if (*c >= ' ' && *c <= '~') {
            keys_.Push(std::string(1, *c));
          }
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT) {
          pressSeen_ = true;
        }
        break;
      case SDL_WINDOWEVENT:
        switch (event.window.event) {
          case SDL_WINDOWEVENT_ENTER:
            pointerInside_ = true;
            break;
          case SDL_WINDOWEVENT_LEAVE:
            pointerInside_ = false;
            break;
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_SHOWN:
            window.ShownAgain();
            break;
          default:
            break;
        }
        break;
      default:
        break;
    }
  }
}

void WindowInput::ReadPointer(SDL_Window* window, int areaWidth, int areaHeight,
                              const PictureRect& picture) {
  int windowX = 0;
  int windowY = 0;
  const uint32_t buttons = SDL_GetMouseState(&windowX, &windowY);
  // Window coordinates to the surface's pixels, where they differ (high DPI).
  int windowWidth = 0;
  int windowHeight = 0;
  SDL_GetWindowSize(window, &windowWidth, &windowHeight);
  if (windowWidth > 0 && windowHeight > 0 && areaWidth > 0) {
    windowX = static_cast<int>(static_cast<long long>(windowX) * areaWidth / windowWidth);
    windowY = static_cast<int>(static_cast<long long>(windowY) * areaHeight / windowHeight);
  }
  const ScreenPoint point = ScreenPointAt(picture, windowX, windowY);
  // A press and release between two polls still counts as one pass with the
  // button down; the release shows in the next poll.
  const bool left = (buttons & SDL_BUTTON_LMASK) != 0 || pressSeen_;
  pressSeen_ = false;
  // The pointer leaves the picture with the host's; a held button keeps it,
  // as the window then still follows the host pointer.
  heldButton_ = buttons != 0;
  if (!shellInput_) {
    return;
  }
  mouse_.Report(static_cast<int16_t>(2 * point.x), static_cast<int16_t>(point.y), left);
}

}  // namespace fex
