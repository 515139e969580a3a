#pragma once

#include <SDL.h>

#include <string>

#include "hosts/sdl/PictureLayout.h"
#include "hosts/sdl/SdlKeys.h"
#include "hosts/sdl/X11Watch.h"
#include "pc/Keyboard.h"
#include "pc/MouseDriver.h"

namespace fex {

// The window's input, read once a poll: SDL's events, the host pointer and
// its buttons. Key texts for the shell go into the keyboard and the pointer
// into the mouse driver; what concerns the window goes to its Window, in the
// order the events came.
class WindowInput {
 public:
  class Window {
   public:
    virtual ~Window() = default;
    // Destroyed from outside (X11Watch).
    virtual void Destroyed() = 0;
    // Exposed, resized, restored or shown: all of it is to be sent again.
    virtual void ShownAgain() = 0;
    // One of the window's own keys, never a repeat.
    virtual void TakeKey(WindowKey key) = 0;
    // A key while a session plays, by its name (SdlKeys.h).
    virtual void TakePlayerKey(std::string name) = 0;
    // The close button while a session plays: a stop, read by the shell live.
    virtual void CloseAsked() = 0;
  };

  WindowInput(Keyboard& keys, MouseDriver& mouse) : keys_(keys), mouse_(mouse) {}

  // A window just opened: whether the host pointer is over it now.
  void Opened(SDL_Window* window) { pointerInside_ = SDL_GetMouseFocus() == window; }
  // Every event waiting. The close button becomes an Esc key.
  void ReadEvents(const X11Watch& x11, Window& window);
  // The host pointer into the mouse driver, through the picture's place in
  // the window's area of areaWidth x areaHeight surface pixels.
  void ReadPointer(SDL_Window* window, int areaWidth, int areaHeight, const PictureRect& picture);

  // The window draws the pointer while the host's is over it, or a button is
  // held (the window then still follows the host pointer), and always while
  // a session plays.
  bool PointerDrawn() const { return pointerInside_ || heldButton_ || !shellInput_; }

  // While a session plays, the host's keys and pointer do not reach the
  // shell, and every key is the player's.
  void SetShellInput(bool on) { shellInput_ = on; }

 private:
  Keyboard& keys_;
  MouseDriver& mouse_;
  bool pointerInside_ = true;
  bool heldButton_ = false;
  bool pressSeen_ = false;
  bool shellInput_ = true;
};

}  // namespace fex
