// The real PC behind an SDL2 window. The flow through this file:
//
//   kit's screen (320 x 200 palette indices)
//     -> ShownFrame draws the pointer over a copy and keeps it when it differs
//        from the picture last shown (nothing else is shown)
//     -> PictureScaler turns each index into the window surface's pixel,
//        scaled by a whole factor (and, at 4:3, stretched sharply), and only
//        the rows that changed are sent to the display.
//
// Scaling on the CPU into the window surface costs far less than a renderer:
// under software OpenGL every present of a 3x window kept several threads busy.
//
// The passes are paced to the 70 Hz display: PollInput (once a pass) sleeps
// until the pass is to begin by the display's clock (pc/DisplayClock.h), so a
// run averages 70 passes a second whatever a pass costs, also while
// minimized, when nothing is shown.
//
// Input goes the other way: host pointer position (in screen pixels) and left
// button into the mouse driver, keys into the keyboard as DOS key texts; the
// window's own keys (fullscreen, aspect, screenshot and movie) never reach the
// shell; a screenshot or a movie is a request the program takes (TakeRequests). The close
// button becomes an Esc key; SIGINT, SIGTERM, SIGHUP (StopSignals) and the
// window destroyed from outside (X11Watch) become a stop request, an Esc key
// too that also ends a wait at once, so the shell's own shutdown runs.

#include "hosts/sdl/SdlHost.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "hosts/sdl/PictureLayout.h"
#include "hosts/sdl/PictureScaler.h"
#include "hosts/sdl/SdlKeys.h"
#include "hosts/sdl/StopSignals.h"
#include "hosts/sdl/WindowIcon.h"
#include "hosts/sdl/X11Watch.h"
#include "pc/DisplayClock.h"
#include "pc/Keyboard.h"
#include "pc/Palette.h"
#include "pc/ShownFrame.h"

namespace fex {

namespace {

using Clock = std::chrono::steady_clock;

DisplayClock::Time Now() {
  return Clock::now().time_since_epoch();
}

constexpr const char* kWindowTitle = "FEX OS V0.1";
// Room left on the desktop for a window manager's frame and title bar.
constexpr int kDecorationWidth = 16;
constexpr int kDecorationHeight = 48;
constexpr int kMinimumAutomaticScale = 2;
// How often a retrace wait looks at input while it sleeps.
constexpr std::chrono::milliseconds kWaitSlice{5};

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

// The icon the window manager shows for the window.
void SetIcon(SDL_Window* window) {
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, kWindowIconSize, kWindowIconSize, 32,
                                                     SDL_PIXELFORMAT_ARGB8888);
  if (icon == nullptr) {
    return;
  }
  const auto& vga = DefaultVgaPalette();
  for (int y = 0; y < kWindowIconSize; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(icon->pixels) + y * icon->pitch);
    for (int x = 0; x < kWindowIconSize; ++x) {
      const Rgb& c = vga[kWindowIcon[static_cast<std::size_t>(y * kWindowIconSize + x)]];
      row[x] = 0xFF000000u | (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b;
    }
  }
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

// Why no display could be opened, in one line, with the way out.
std::string NoDisplayLine() {
  std::string cause;
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((display == nullptr || *display == '\0') && (wayland == nullptr || *wayland == '\0')) {
    cause = "DISPLAY is not set";
  } else {
    cause = std::string("cannot open ") + (display != nullptr && *display != '\0'
                                               ? std::string("display ") + display
                                               : std::string("Wayland display ") + wayland);
  }
  return "fexos: no display: " + cause + "; fexos-replay runs without one";
}

}  // namespace

struct SdlHost::Impl {
  Impl(Host& hostRef, MouseDriver& mouseRef, Keyboard& keysRef, WindowOptions optionsValue)
      : host(hostRef), mouse(mouseRef), keys(keysRef), options(optionsValue) {}

  ~Impl() {
    Close();
    // With the display lost, SDL's teardown would meet the dead connection
    // (on its second connection too, whose handler exits); with the window
    // destroyed from outside, SDL's destroy waits for an unmap that never
    // comes under a window manager. The process is about to end and is left
    // to free them.
    if (!gone && !x11.DisplayLost()) {
      SDL_Quit();
    }
  }

  bool Connect();
  bool Open();
  void Close();
  void Pace();
  void Poll();
  void ReadSignals();
  void ReadEvents();
  void TakeWindowKey(WindowKey key);
  void ReadPointer();
  void LayOutSurface(SDL_Surface* windowSurface);
  void ShowIfChanged();

  Host& host;
  MouseDriver& mouse;
  Keyboard& keys;
  WindowOptions options;
  // Before SDL starts, so that its threads start with the signals blocked.
  StopSignals stopSignals;
  int stopsSeen = 0;
  X11Watch x11;
  // The window or the display went away under us: nothing is drawn any more.
  bool gone = false;
  std::string windowProblem;
  DisplayClock displayClock{Now()};

  SDL_Window* window = nullptr;
  SDL_Surface* surface = nullptr;  // the window's; SDL owns it
  SDL_Surface* shadow = nullptr;   // ours, where the window's is not 32-bit
  int windowScale = 1;             // the window's, kept while fullscreen
  // The window as it was before fullscreen, to go back to.
  AreaSize windowedSize;
  bool windowedAspect = false;
  int areaWidth = 0;
  int areaHeight = 0;
  bool wholeArea = true;  // the next show sends the whole window, borders too
  std::array<uint32_t, 256> pixelValues{};
  PictureScaler scaler;
  ShownFrame frame;

  const uint8_t* screen = nullptr;
  bool pointerInside = true;
  bool heldButton = false;
  bool pressSeen = false;
  std::vector<Request> requests;
};

bool SdlHost::Impl::Connect() {
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
    return true;
  }
  // StopSignals reads SIGINT, SIGTERM and SIGHUP; SDL's handlers would only compete.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // A click on the window when it is not focused still reaches the desktop.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // Without a display SDL would fall back to drawing off screen, so only the
  // drivers that show a window are tried, unless SDL_VIDEODRIVER names one.
  // Wayland is left out where it cannot connect, for it prints its complaint.
  if (SDL_GetHint(SDL_HINT_VIDEODRIVER) == nullptr) {
    const bool wayland =
        std::getenv("XDG_RUNTIME_DIR") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, wayland ? "x11,wayland,KMSDRM" : "x11,KMSDRM");
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    return false;
  }
  // On X11 the window surface goes straight to the display (shared memory),
  // not through an OpenGL texture: under software OpenGL that costs a core.
  // Drivers without a surface of their own (Wayland, KMSDRM) keep SDL's texture.
  if (std::string_view(SDL_GetCurrentVideoDriver()) == "x11") {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  return true;
}

bool SdlHost::Impl::Open() {
  // No display is an ordinary case with one line of its own on the console.
  if (!Connect()) {
    return false;
  }
  windowScale = options.scale > 0 ? options.scale : ChooseScale(options.aspect);
  const AreaSize size = PictureSize(windowScale, options.aspect);
  uint32_t flags = SDL_WINDOW_RESIZABLE;
  if (options.fullscreen) {
    flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  }
  window = SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                            size.width, size.height, flags);
  windowedSize = size;
  windowedAspect = options.aspect;
  if (window == nullptr || SDL_GetWindowSurface(window) == nullptr) {
    windowProblem = std::string("fexos: no window: ") + SDL_GetError();
    std::fprintf(stderr, "%s\n", windowProblem.c_str());
    Close();
    return false;
  }
  const AreaSize smallest = PictureSize(1, options.aspect);
  SDL_SetWindowMinimumSize(window, smallest.width, smallest.height);
  SetIcon(window);
  SDL_ShowCursor(SDL_DISABLE);
  SDL_StartTextInput();
  pointerInside = SDL_GetMouseFocus() == window;
  x11.Attach(window);
  gone = false;
  // The mode set leaves a black screen until the kit's first copy.
  surface = nullptr;
  LayOutSurface(SDL_GetWindowSurface(window));
  SDL_UpdateWindowSurface(window);
  return true;
}

void SdlHost::Impl::Close() {
  if (shadow != nullptr) {
    SDL_FreeSurface(shadow);
    shadow = nullptr;
  }
  if (window != nullptr && !gone && !x11.DisplayLost()) {
    SDL_DestroyWindow(window);
    x11.Detach();
  }
  window = nullptr;
  surface = nullptr;
  screen = nullptr;
}

void SdlHost::Impl::Pace() {
  std::this_thread::sleep_until(Clock::time_point(displayClock.PassBegins(Now())));
}

void SdlHost::Impl::Poll() {
  ReadSignals();
  if (window == nullptr) {
    return;
  }
  ReadEvents();
  if (x11.DisplayLost() && !gone) {
    gone = true;
    host.RequestStop();
  }
  ReadPointer();
  ShowIfChanged();
}

void SdlHost::Impl::ReadSignals() {
  stopSignals.Arrived();
  for (; stopsSeen < stopSignals.Count(); ++stopsSeen) {
    host.RequestStop();
  }
}

void SdlHost::Impl::ReadEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    switch (event.type) {
      case SDL_SYSWMEVENT:
        if (x11.WindowDestroyed(event)) {
          gone = true;
          host.RequestStop();
        }
        break;
      case SDL_QUIT:
        keys.Push(std::string(kEscKey));
        break;
      case SDL_KEYDOWN: {
        const WindowKey windowKey = WindowKeyOf(event.key);
        if (windowKey != WindowKey::None) {
          if (event.key.repeat == 0) {
            TakeWindowKey(windowKey);
          }
          break;
        }
        if (const auto keyText = ShellKeyText(event.key.keysym.scancode)) {
          keys.Push(*keyText);
        }
        break;
      }
      case SDL_TEXTINPUT:
        // Printable ASCII only: the keyboard hands out one byte per key.
        for (const char* c = event.text.text; *c != '\0'; ++c) {
          if (*c >= ' ' && *c <= '~') {
            keys.Push(std::string(1, *c));
          }
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT) {
          pressSeen = true;
        }
        break;
      case SDL_WINDOWEVENT:
        switch (event.window.event) {
          case SDL_WINDOWEVENT_ENTER:
            pointerInside = true;
            break;
          case SDL_WINDOWEVENT_LEAVE:
            pointerInside = false;
            break;
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_SHOWN:
            wholeArea = true;
            frame.Forget();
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

void SdlHost::Impl::TakeWindowKey(WindowKey key) {
  if (key == WindowKey::Screenshot || key == WindowKey::Movie) {
    // Taken after the pass, by the program around the shell; the picture as
    // shown has the pointer only where the window draws it.
    const bool pointerDrawn = pointerInside || heldButton;
    requests.push_back(key == WindowKey::Movie ? Request::ToggleMovie
                       : pointerDrawn          ? Request::Screenshot
                                               : Request::ScreenshotNoPointer);
    return;
  }
  const bool fullscreen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
  if (key == WindowKey::Fullscreen) {
    // Desktop fullscreen keeps the display's mode; leaving it gives the
    // window back its place and the size it had, which the user may have
    // dragged to any size. Only a change of aspect while fullscreen asks for
    // the whole-scale size of the new aspect instead.
    if (!fullscreen) {
      SDL_GetWindowSize(window, &windowedSize.width, &windowedSize.height);
      windowedAspect = options.aspect;
    }
    SDL_SetWindowFullscreen(window, fullscreen ? 0u : uint32_t{SDL_WINDOW_FULLSCREEN_DESKTOP});
    if (fullscreen) {
      const AreaSize size = options.aspect == windowedAspect
                                ? windowedSize
                                : PictureSize(windowScale, options.aspect);
      SDL_SetWindowSize(window, size.width, size.height);
    }
  } else {
    options.aspect = !options.aspect;
    const AreaSize smallest = PictureSize(1, options.aspect);
    SDL_SetWindowMinimumSize(window, smallest.width, smallest.height);
    if (!fullscreen) {
      const AreaSize size = PictureSize(windowScale, options.aspect);
      SDL_SetWindowSize(window, size.width, size.height);
    }
  }
  // The next show finds the new size; until then the old layout stands.
  surface = nullptr;
}

void SdlHost::Impl::ReadPointer() {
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
  const ScreenPoint point = ScreenPointAt(scaler.Layout(), windowX, windowY);
  // A press and release between two polls still counts as one pass with the
  // button down; the release shows in the next poll.
  const bool left = (buttons & SDL_BUTTON_LMASK) != 0 || pressSeen;
  pressSeen = false;
  // The pointer leaves the picture with the host's; a held button keeps it,
  // as the window then still follows the host pointer.
  heldButton = buttons != 0;
  mouse.Report(static_cast<int16_t>(2 * point.x), static_cast<int16_t>(point.y), left);
}

// A new window size: the picture's place, black around, all of it sent next.
void SdlHost::Impl::LayOutSurface(SDL_Surface* windowSurface) {
  surface = windowSurface;
  areaWidth = windowSurface->w;
  areaHeight = windowSurface->h;
  if (shadow != nullptr) {
    SDL_FreeSurface(shadow);
    shadow = nullptr;
  }
  if (windowSurface->format->BytesPerPixel != 4) {
    shadow = SDL_CreateRGBSurfaceWithFormat(0, areaWidth, areaHeight, 32, SDL_PIXELFORMAT_XRGB8888);
  }
  SDL_Surface* target = shadow != nullptr ? shadow : surface;
  const auto& vga = DefaultVgaPalette();
  for (std::size_t i = 0; i < pixelValues.size(); ++i) {
    pixelValues[i] = SDL_MapRGB(target->format, vga[i].r, vga[i].g, vga[i].b);
  }
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  if (shadow != nullptr) {
    SDL_FillRect(shadow, nullptr, 0);
  }
  scaler.SetLayout(FitPicture(areaWidth, areaHeight, options.aspect), options.aspect);
  if ((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) == 0) {
    windowScale = scaler.Layout().scale;
  }
  wholeArea = true;
  frame.Forget();
}

void SdlHost::Impl::ShowIfChanged() {
  if (screen == nullptr || gone ||
      (SDL_GetWindowFlags(window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0) {
    // Nothing shows; what was shown is gone by the time it shows again.
    frame.Forget();
    return;
  }
  SDL_Surface* current = SDL_GetWindowSurface(window);
  if (current == nullptr) {
    return;
  }
  if (current != surface || current->w != areaWidth || current->h != areaHeight) {
    LayOutSurface(current);
  }
  const bool pointerDrawn = pointerInside || heldButton;
  if (!frame.Update(std::span<const uint8_t, kLayerBytes>(screen, kLayerBytes), mouse,
                    pointerDrawn)) {
    return;
  }
  SDL_Surface* target = shadow != nullptr ? shadow : surface;
  if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) {
    return;
  }
  const PictureScaler::AreaRows rows = scaler.Draw(
      frame.Picture(), pixelValues, static_cast<uint32_t*>(target->pixels), target->pitch,
      areaWidth, areaHeight, frame.FirstChangedRow(), frame.LastChangedRow());
  if (SDL_MUSTLOCK(target)) {
    SDL_UnlockSurface(target);
  }
  const PictureRect& picture = scaler.Layout();
  const int left = std::max(picture.x, 0);
  SDL_Rect changed{left, rows.first, std::min(picture.width, areaWidth - left), rows.count};
  if (shadow != nullptr) {
    SDL_BlitSurface(shadow, &changed, surface, &changed);
  }
  if (wholeArea) {
    SDL_UpdateWindowSurface(window);
    wholeArea = false;
  } else if (rows.count > 0) {
    SDL_UpdateWindowSurfaceRects(window, &changed, 1);
  }
}

SdlHost::SdlHost(WindowOptions options)
    : impl_(std::make_unique<Impl>(*this, mouse_, keyboard_, options)) {}

SdlHost::~SdlHost() = default;

std::string SdlHost::ConnectDisplay() {
  return impl_->Connect() ? std::string() : NoDisplayLine();
}

void SdlHost::PollInput() {
  impl_->Pace();
  impl_->Poll();
}

bool SdlHost::OpenDisplay() {
  if (impl_->window != nullptr) {
    return true;
  }
  return impl_->Open();
}

void SdlHost::CloseDisplay() {
  impl_->Close();
}

void SdlHost::Present(std::span<const uint8_t, kLayerBytes> screen) {
  // Shown at the next poll, if the picture then differs from the one shown.
  impl_->screen = screen.data();
}

void SdlHost::WaitRetraces(int n) {
  const Clock::time_point end(impl_->displayClock.RetraceBegins(Now(), n));
  do {
    impl_->Poll();
    if (StopRequested()) {
      return;
    }
    std::this_thread::sleep_until(std::min(end, Clock::now() + kWaitSlice));
  } while (Clock::now() < end);
}

std::vector<SdlHost::Request> SdlHost::TakeRequests() {
  return std::exchange(impl_->requests, {});
}

bool SdlHost::DisplayLost() const {
  return impl_->x11.DisplayLost();
}

const std::string& SdlHost::WindowProblem() const {
  return impl_->windowProblem;
}

int32_t SdlHost::SecondsSinceMidnight() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
}

}  // namespace fex
