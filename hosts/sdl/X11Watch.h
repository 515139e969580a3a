#pragma once

#include <SDL.h>

namespace fex {

// What Xlib would otherwise end the process for, turned into answers the
// host can act on: the window destroyed from outside (xdotool windowclose,
// a window manager's kill) and the connection to the display lost (the X
// server ended). Xlib's defaults print a page of protocol detail and exit
// with 1 past every shutdown. Does nothing for a window not on X11.
class X11Watch {
 public:
  X11Watch() = default;
  X11Watch(const X11Watch&) = delete;
  X11Watch& operator=(const X11Watch&) = delete;

  // Takes over Xlib's error handling for the display of window. The
  // handlers stay for the rest of the process: they hold no state, and a
  // display opened again later needs them as much.
  void Attach(SDL_Window* window);
  // Once the window is destroyed and before the display closes: waits for
  // the errors still on their way to be dropped here (SDL puts Xlib's exiting
  // handler back when it closes the display), then forgets the window.
  void Detach();

  // True when event says the window was destroyed.
  bool WindowDestroyed(const SDL_Event& event) const;
  // True once the connection is lost; nothing may be drawn after that.
  bool DisplayLost() const { return lost_; }

 private:
  void* display_ = nullptr;   // Xlib's Display
  unsigned long window_ = 0;  // the X window's id
  bool lost_ = false;
  bool attached_ = false;
};

}  // namespace fex
