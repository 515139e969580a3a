#include "hosts/sdl/WindowModes.h"

#include <algorithm>
#include <cstdint>

namespace fex {

namespace {

// Room left on the desktop for a window manager's frame and title bar.
constexpr int kDecorationWidth = 16;
constexpr int kDecorationHeight = 48;
constexpr int kMinimumAutomaticScale = 2;

// The largest whole factor whose window fits the usable desktop, at least 2.
int ChooseScale(bool aspect) {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
    return kMinimumAutomaticScale;
  }
  const AreaSize one = PictureSize(1, aspect);
  const int across = (usable.w - kDecorationWidth) / one.width;
  const int down = (usable.h - kDecorationHeight) / one.height;
  return std::max(kMinimumAutomaticScale, std::min(across, down));
}

}  // namespace

SDL_Window* WindowModes::Create(const char* title) {
  windowScale_ = options_.scale > 0 ? options_.scale : ChooseScale(options_.aspect);
  const AreaSize size = PictureSize(windowScale_, options_.aspect);
  uint32_t flags = SDL_WINDOW_RESIZABLE;
  if (options_.fullscreen) {
    flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  }
  SDL_Window* window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        size.width, size.height, flags);
  windowedSize_ = size;
  windowedAspect_ = options_.aspect;
  return window;
}

void WindowModes::SetMinimumSize(SDL_Window* window) const {
  const AreaSize smallest = PictureSize(1, options_.aspect);
  SDL_SetWindowMinimumSize(window, smallest.width, smallest.height);
}

bool WindowModes::Fullscreen(SDL_Window* window) {
  return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
}

void WindowModes::ToggleFullscreen(SDL_Window* window) {
  // Desktop fullscreen keeps the display's mode; leaving it gives the window
  // back its place and the size it had, which the user may have dragged to
  // any size. Only a change of aspect while fullscreen asks for the
  // whole-scale size of the new aspect instead.
  const bool fullscreen = Fullscreen(window);
  if (!fullscreen) {
    SDL_GetWindowSize(window, &windowedSize_.width, &windowedSize_.height);
    windowedAspect_ = options_.aspect;
  }
  SDL_SetWindowFullscreen(window, fullscreen ? 0u : uint32_t{SDL_WINDOW_FULLSCREEN_DESKTOP});
  if (fullscreen) {
    const AreaSize size = options_.aspect == windowedAspect_
                              ? windowedSize_
                              : PictureSize(ScaleThatFits(), options_.aspect);
    SDL_SetWindowSize(window, size.width, size.height);
  }
}

void WindowModes::ToggleAspect(SDL_Window* window) {
  options_.aspect = !options_.aspect;
  SetMinimumSize(window);
  if (!Fullscreen(window)) {
    const AreaSize size = PictureSize(ScaleThatFits(), options_.aspect);
    SDL_SetWindowSize(window, size.width, size.height);
  }
}

int WindowModes::ScaleThatFits() const {
  // 4:3 is a fifth taller: the window's scale may no longer fit the desktop.
  return std::min(windowScale_, ChooseScale(options_.aspect));
}

void WindowModes::NoteScale(SDL_Window* window, int scale) {
  if (!Fullscreen(window)) {
    windowScale_ = scale;
  }
}

}  // namespace fex
