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

  // Takes over Xlib's error handling for SDL's display, once SDL's video has
  // connected and before anything else happens on it: the connection may be
  // lost before there is a window (in the start-up pause). SDL names its
  // display only through a window, so a hidden one is made for that and
  // destroyed at once. The handlers stay for the rest of the process: they
  // hold no state, and a display opened again later needs them as much.
  void Connect();
  // Watches window for its destruction from outside (and takes over the
  // error handling, if Connect did not).
  void Attach(SDL_Window* window);
  // Once the window is destroyed and before the display closes: waits for
  // the errors still on their way to be dropped here (SDL puts Xlib's exiting
  // handler back when it closes the display), then forgets the window.
  void Detach();

  // True when event says the window was destroyed.
  bool WindowDestroyed(const SDL_Event& event) const;
  // True once the connection is lost; nothing may be drawn after that.
  bool DisplayLost() const { return lost_; }
  // Whether the error handling is ours (the display is X11's and connected).
  bool Watching() const { return handled_; }
  // Reads what the server has sent, without handling it, so that a closed
  // connection is noticed (DisplayLost) where SDL is not asked to pump its
  // events: SDL's event pump does not expect Xlib to return from a lost
  // connection and may crash in it. The events read stay queued for SDL.
  void LookAtConnection();

 private:
  // Takes over the error handling for the display of window; false where
  // window is not on X11.
  bool TakeOver(SDL_Window* window);

  void* display_ = nullptr;   // Xlib's Display
  unsigned long window_ = 0;  // the X window's id
  bool lost_ = false;
  bool attached_ = false;
  bool handled_ = false;  // the handlers are in place for display_
};

}  // namespace fex
