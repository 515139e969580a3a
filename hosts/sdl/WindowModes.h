#pragma once

#include <SDL.h>

#include "hosts/sdl/PictureLayout.h"
#include "hosts/sdl/WindowOptions.h"

namespace fex {

// The window's size and modes: the whole scale it opens at, fullscreen on the
// whole desktop and back, and the 4:3 aspect on and off.
class WindowModes {
 public:
  explicit WindowModes(WindowOptions options) : options_(options) {}

  // The window at the scale asked for (or the largest that fits the usable
  // desktop), fullscreen when asked; nullptr when SDL could not make it.
  SDL_Window* Create(const char* title);
  // The least size the window may be dragged to: the picture at scale 1.
  void SetMinimumSize(SDL_Window* window) const;

  bool Aspect() const { return options_.aspect; }
  // The window's keys: F11 and the aspect key.
  void ToggleFullscreen(SDL_Window* window);
  void ToggleAspect(SDL_Window* window);
  // The picture was laid out at this scale: the window's own while it is not
  // fullscreen, to go back to.
  void NoteScale(SDL_Window* window, int scale);

 private:
  static bool Fullscreen(SDL_Window* window);
  // The window's scale at the aspect in force, or the largest that fits the
  // usable desktop where that is smaller.
  int ScaleThatFits() const;

  WindowOptions options_;
  int windowScale_ = 1;  // the window's, kept while fullscreen
  // The window as it was before fullscreen, to go back to.
  AreaSize windowedSize_;
  bool windowedAspect_ = false;
};

}  // namespace fex
