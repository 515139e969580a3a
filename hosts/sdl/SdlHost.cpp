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
// Input goes the other way (WindowInput): host pointer position (in screen
// pixels) and left button into the mouse driver, keys into the keyboard as DOS
// key texts; the window's own keys (fullscreen and aspect, which WindowModes
// keeps; screenshot and movie) never reach the shell; a screenshot or a movie
// is a request the program takes (TakeRequests). The close
// button becomes an Esc key; SIGINT, SIGTERM, SIGHUP (StopSignals) and the
// window destroyed from outside (X11Watch) become a stop request, an Esc key
// too that also ends a wait at once, so the shell's own shutdown runs.

#include "hosts/sdl/SdlHost.h"

#include <SDL.h>

#include <sys/mman.h>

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
#include "hosts/sdl/StopSignals.h"
#include "hosts/sdl/WindowIcon.h"
#include "hosts/sdl/WindowInput.h"
#include "hosts/sdl/WindowModes.h"
#include "hosts/sdl/X11Watch.h"
#include "pc/DescriptorLimit.h"
#include "pc/DisplayClock.h"
#include "pc/Keyboard.h"
#include "pc/LocalTime.h"
#include "pc/Palette.h"
#include "pc/ShownFrame.h"

namespace fex {

namespace {

using Clock = std::chrono::steady_clock;

DisplayClock::Time Now() {
  return Clock::now().time_since_epoch();
}

constexpr const char* kWindowTitle = "FEX OS V0.1";
// How often a retrace wait looks at input while it sleeps.
constexpr std::chrono::milliseconds kWaitSlice{5};

// The icon the window manager shows for the window.
void SetIcon(SDL_Window* window) {
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, kWindowIconSize, kWindowIconSize, 32,
                                                     SDL_PIXELFORMAT_ARGB8888);
  if (icon == nullptr) {
    return;
  }
  const std::array<uint32_t, 256> words = DefaultPaletteWords(kArgbWord);
  for (int y = 0; y < kWindowIconSize; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(icon->pixels) + y * icon->pitch);
    for (int x = 0; x < kWindowIconSize; ++x) {
      row[x] = words[kWindowIcon[static_cast<std::size_t>(y * kWindowIconSize + x)]];
    }
  }
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

// Why no display could be opened, in one line, with the way out.
// Whether the process could take the address space that loading the video
// driver's libraries takes: SDL loads them when it connects, and a load that
// runs out fails the connection as no server does.
bool RoomToConnect() {
  constexpr std::size_t kDriverBytes = std::size_t{4} << 20;
  void* room = ::mmap(nullptr, kDriverBytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (room == MAP_FAILED) {
    return false;
  }
  ::munmap(room, kDriverBytes);
  return true;
}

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
    // The connection takes a few descriptors (two of SDL's, more for its
    // services); where the process has fewer left, that is why.
    constexpr int kDescriptorsToConnect = 8;
    if (FreeDescriptors(kDescriptorsToConnect) < kDescriptorsToConnect) {
      return "fexos: no display: " + cause + ": " + TooFewDescriptors("connect");
    }
    if (!RoomToConnect()) {
      return "fexos: no display: " + cause + ": out of memory";
    }
  }
  return "fexos: no display: " + cause + "; fexos-replay runs without one";
}

}  // namespace

struct SdlHost::Impl final : WindowInput::Window {
  Impl(Host& hostRef, MouseDriver& mouseRef, Keyboard& keysRef, WindowOptions options)
      : host(hostRef), mouse(mouseRef), modes(options), input(keysRef, mouseRef) {}

  ~Impl() override {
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
  // Reads what the display sent, to notice a lost connection (DisplayLost).
  void LookAtConnection();
  void ReadSignals();
  // What the window's events ask of it.
  void Destroyed() override;
  void ShownAgain() override;
  void TakeKey(WindowKey key) override;
  void TakePlayerKey(std::string name) override { playerKeys.push_back(std::move(name)); }
  void CloseAsked() override { host.RequestStop(); }
  void LayOutSurface(SDL_Surface* windowSurface);
  void ShowIfChanged();

  Host& host;
  MouseDriver& mouse;
  WindowModes modes;
  WindowInput input;
  // Before SDL starts, so that its threads start with the signals blocked.
  StopSignals stopSignals;
  int stopsSeen = 0;
  X11Watch x11;
  // The window or the display went away under us: nothing is drawn any more.
  bool gone = false;
  std::string windowProblem;
  DisplayClock displayClock{Now()};
  int speed = 1;
  bool quiet = false;
  Clock::time_point nextShow;  // as fast as they go: when the picture is shown next

  SDL_Window* window = nullptr;
  SDL_Surface* surface = nullptr;  // the window's; SDL owns it
  SDL_Surface* shadow = nullptr;   // ours, where the window's is not 32-bit
  int areaWidth = 0;
  int areaHeight = 0;
  bool wholeArea = true;  // the next show sends the whole window, borders too
  std::array<uint32_t, 256> pixelValues{};
  PictureScaler scaler;
  ShownFrame frame;

  const uint8_t* screen = nullptr;
  LayerRect screenChanged{};  // the screen's bytes written since the last Update
  std::vector<Request> requests;
  std::vector<std::string> playerKeys;

  // The host's clock as the display clock runs at the speed, and back.
  DisplayClock::Time Paced(DisplayClock::Time time) const { return time * std::max(speed, 1); }
  DisplayClock::Time Unpaced(DisplayClock::Time paced) const { return paced / std::max(speed, 1); }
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
  // From here on a lost connection is ours to report, in the start-up pause too.
  x11.Connect();
  return true;
}

bool SdlHost::Impl::Open() {
  // No display is an ordinary case with one line of its own on the console.
  if (!Connect()) {
    return false;
  }
  // A display lost before the window (in the start-up pause) is no window
  // problem: the run ends as for a display lost later.
  LookAtConnection();
  if (x11.DisplayLost()) {
    gone = true;
    host.RequestStop();
    return false;
  }
  window = modes.Create(kWindowTitle);
  if (x11.DisplayLost()) {
    gone = true;
    host.RequestStop();
    window = nullptr;
    return false;
  }
  if (window == nullptr || SDL_GetWindowSurface(window) == nullptr) {
    windowProblem = std::string("fexos: no window: ") + SDL_GetError();
    std::fprintf(stderr, "%s\n", windowProblem.c_str());
    Close();
    return false;
  }
  modes.SetMinimumSize(window);
  SetIcon(window);
  SDL_ShowCursor(SDL_DISABLE);
  SDL_StartTextInput();
  input.Opened(window);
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
  if (speed == 0) {
    return;
  }
  std::this_thread::sleep_until(Clock::time_point(Unpaced(displayClock.PassBegins(Paced(Now())))));
}

void SdlHost::Impl::Poll() {
  ReadSignals();
  if (window == nullptr) {
    // Before the window (the start-up pause), the connection is looked at
    // all the same, so that losing it ends the run at once.
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0 && !gone) {
      LookAtConnection();
      if (x11.DisplayLost()) {
        gone = true;
        host.RequestStop();
      }
    }
    return;
  }
  // Xlib looks first, so that SDL's pump is not sent into a connection
  // already closed.
  x11.LookAtConnection();
  if (!x11.DisplayLost()) {
    input.ReadEvents(x11, *this);
  }
  if (x11.DisplayLost() && !gone) {
    gone = true;
    host.RequestStop();
  }
  input.ReadPointer(window, areaWidth, areaHeight, scaler.Layout());
  // As fast as the passes go, the picture is shown at the display's pace
  // all the same, not every pass.
  if (speed == 0) {
    const Clock::time_point now = Clock::now();
    if (now < nextShow) {
      return;
    }
    nextShow = now + DisplayClock::kRetracePeriod;
  }
  ShowIfChanged();
}

void SdlHost::Impl::LookAtConnection() {
  // On X11 only Xlib looks: SDL's event pump could meet the lost connection
  // half-way and does not expect Xlib to return from it.
  if (x11.Watching()) {
    x11.LookAtConnection();
  } else {
    SDL_PumpEvents();
  }
}

void SdlHost::Impl::ReadSignals() {
  stopSignals.Arrived();
  for (; stopsSeen < stopSignals.Count(); ++stopsSeen) {
    host.RequestStop();
  }
}

void SdlHost::Impl::Destroyed() {
  gone = true;
  host.RequestStop();
}

void SdlHost::Impl::ShownAgain() {
  wholeArea = true;
  frame.Forget();
}

void SdlHost::Impl::TakeKey(WindowKey key) {
  if (key == WindowKey::Screenshot || key == WindowKey::Movie) {
    // Taken after the pass, by the program around the shell; the picture as
    // shown has the pointer only where the window draws it.
    requests.push_back(key == WindowKey::Movie ? Request::ToggleMovie
                       : input.PointerDrawn()  ? Request::Screenshot
                                               : Request::ScreenshotNoPointer);
    return;
  }
  if (key == WindowKey::Fullscreen) {
    modes.ToggleFullscreen(window);
  } else {
    modes.ToggleAspect(window);
  }
  // The next show finds the new size; until then the old layout stands.
  surface = nullptr;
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
  scaler.SetLayout(FitPicture(areaWidth, areaHeight, modes.Aspect()), modes.Aspect());
  modes.NoteScale(window, scaler.Layout().scale);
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
  if (!frame.Update(std::span<const uint8_t, kLayerBytes>(screen, kLayerBytes),
                    std::exchange(screenChanged, {}), mouse, input.PointerDrawn())) {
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
  if (impl_->Connect()) {
    return {};
  }
  return NoDisplayLine();
}

void SdlHost::PollInput() {
  if (impl_->quiet) {
    return;
  }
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

void SdlHost::Present(std::span<const uint8_t, kLayerBytes> screen, LayerRect changed) {
  // Shown at the next poll, if the picture then differs from the one shown.
  impl_->screen = screen.data();
  impl_->screenChanged = impl_->screenChanged.Join(changed);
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

void SdlHost::PlaySession(MachineDescription machine, int32_t secondsSinceMidnight) {
  machine_ = machine;
  fixedTime_ = secondsSinceMidnight;
  SetShellInput(false);
}

void SdlHost::SetShellInput(bool on) {
  impl_->input.SetShellInput(on);
}

std::vector<std::string> SdlHost::TakePlayerKeys() {
  return std::exchange(impl_->playerKeys, {});
}

void SdlHost::SetSpeed(int speed) {
  if (speed != impl_->speed) {
    impl_->speed = speed;
    // A clock of its own from now, so that no pass waits for the old pace.
    impl_->displayClock = DisplayClock(impl_->Paced(Now()));
  }
}

void SdlHost::SetQuiet(bool quiet) {
  impl_->quiet = quiet;
}

void SdlHost::ShowNow() {
  if (impl_->screen != nullptr) {
    impl_->screenChanged = LayerRect::Whole();
    impl_->frame.Forget();
    impl_->ShowIfChanged();
  }
}

void SdlHost::Idle() {
  // A retrace's time, whatever the session's speed.
  std::this_thread::sleep_for(DisplayClock::kRetracePeriod);
  impl_->Poll();
}

int32_t SdlHost::SecondsSinceMidnight() {
  return fixedTime_ ? *fixedTime_ : LocalSecondsSinceMidnight();
}

}  // namespace fex
