// The real PC behind an SDL2 window. The flow through this file:
//
//   kit's screen (320 x 200 palette indices)
//     -> MouseDriver::Composite draws the pointer over a copy
//     -> the default VGA palette turns each index into ARGB8888 in a streaming texture
//     -> the renderer scales it by a whole factor, nearest neighbour, and presents.
//
// Presentation is paced to the display: Present only remembers the screen and
// shows it at once when a refresh interval has passed; otherwise the frame waits,
// and PollInput (once a pass) sleeps until it is due and shows it. The main loop,
// which has no pause of its own, is so held to one frame per refresh. Hosts with
// vsync let the present itself wait; hosts without (Xvfb, the dummy driver) get a
// 70 Hz clock of ours, and vsync that turns out not to wait is dropped for it.
//
// Input goes the other way: host pointer position (in screen pixels) and left
// button into the mouse driver, keys into the keyboard as DOS key texts. The
// close button, SIGINT and SIGTERM all become an Esc key, so the shell's own
// shutdown runs. The signals are read from a signalfd, so they are caught also
// while no window (and no SDL) is open, without a handler writing a global.

#include "hosts/sdl/SdlHost.h"

#include <SDL.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>
#include <thread>

#include "pc/KeyNames.h"
#include "pc/Palette.h"

namespace fex {

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kWindowTitle = "FEX OS V0.1";
constexpr std::chrono::nanoseconds kRetracePeriod{1'000'000'000 / 70};
// Room left on the desktop for a window manager's frame and title bar.
constexpr int kDecorationWidth = 16;
constexpr int kDecorationHeight = 48;
constexpr int kMinimumScale = 2;
// Vsync is trusted while presents over this many frames take at least
// three quarters of the refresh interval on average.
constexpr int kVsyncCheckFrames = 30;
// How often a retrace wait looks at input while it sleeps.
constexpr std::chrono::milliseconds kWaitSlice{5};

// Keys that reach the kit through key-down events rather than text input: the
// control characters and the keys without a character code, by the names the
// keyboard gives them their key texts under.
struct NamedSdlKey {
  SDL_Scancode key;
  std::string_view name;
};

constexpr std::array<NamedSdlKey, 21> kNamedKeys = {{
    {SDL_SCANCODE_TAB, "tab"},
    {SDL_SCANCODE_ESCAPE, "esc"},
    {SDL_SCANCODE_RETURN, "enter"},
    {SDL_SCANCODE_KP_ENTER, "enter"},
    {SDL_SCANCODE_BACKSPACE, "backspace"},
    {SDL_SCANCODE_UP, "up"},
    {SDL_SCANCODE_DOWN, "down"},
    {SDL_SCANCODE_LEFT, "left"},
    {SDL_SCANCODE_RIGHT, "right"},
    {SDL_SCANCODE_F1, "f1"},
    {SDL_SCANCODE_F2, "f2"},
    {SDL_SCANCODE_F3, "f3"},
    {SDL_SCANCODE_F4, "f4"},
    {SDL_SCANCODE_F5, "f5"},
    {SDL_SCANCODE_F6, "f6"},
    {SDL_SCANCODE_F7, "f7"},
    {SDL_SCANCODE_F8, "f8"},
    {SDL_SCANCODE_F9, "f9"},
    {SDL_SCANCODE_F10, "f10"},
    {SDL_SCANCODE_F11, "f11"},
    {SDL_SCANCODE_F12, "f12"},
}};

std::array<uint32_t, 256> ArgbPalette() {
  std::array<uint32_t, 256> argb{};
  const auto& vga = DefaultVgaPalette();
  for (std::size_t i = 0; i < argb.size(); ++i) {
    argb[i] = 0xFF000000u | (uint32_t{vga[i].r} << 16) | (uint32_t{vga[i].g} << 8) | vga[i].b;
  }
  return argb;
}

// The largest whole factor whose window fits the usable desktop, at least 2.
int ChooseScale() {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
    return kMinimumScale;
  }
  const int across = (usable.w - kDecorationWidth) / kLayerWidth;
  const int down = (usable.h - kDecorationHeight) / kLayerHeight;
  return std::max(kMinimumScale, std::min(across, down));
}

}  // namespace

struct SdlHost::Impl {
  Impl(MouseDriver& mouseRef, Keyboard& keysRef) : mouse(mouseRef), keys(keysRef) {
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigprocmask(SIG_BLOCK, &stopSignals, &previousMask);
    signalFd = signalfd(-1, &stopSignals, SFD_NONBLOCK | SFD_CLOEXEC);
  }

  ~Impl() {
    Close();
    SDL_Quit();
    // Take any signal that came after the last poll, or unblocking it below
    // would end the process by it rather than by our own shutdown.
    ReadSignals();
    if (signalFd >= 0) {
      close(signalFd);
    }
    sigprocmask(SIG_SETMASK, &previousMask, nullptr);
  }

  bool Open();
  void Close();
  void ReadSignals();
  void ReadEvents();
  void ReadPointer();
  void Show();
  void ShowWhenDue();
  Clock::duration PacingInterval() const;

  MouseDriver& mouse;
  Keyboard& keys;
  sigset_t previousMask{};
  int signalFd = -1;
  const Clock::time_point epoch = Clock::now();

  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;

  const uint8_t* screen = nullptr;
  bool pending = false;
  std::array<uint8_t, kLayerBytes> withPointer{};
  const std::array<uint32_t, 256> argb = ArgbPalette();

  bool vsync = false;
  Clock::duration refresh = kRetracePeriod;
  Clock::time_point lastPresent{};
  Clock::time_point vsyncCheckStart{};
  int vsyncCheckCount = 0;

  bool pressSeen = false;
};

bool SdlHost::Impl::Open() {
  // Our signalfd reads SIGINT and SIGTERM; SDL's handlers would only compete.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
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
  // No display is an ordinary case with one line of its own on the console.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    return false;
  }
  const int scale = ChooseScale();
  window = SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                            kLayerWidth * scale, kLayerHeight * scale, SDL_WINDOW_RESIZABLE);
  if (window != nullptr) {
    SDL_SetWindowMinimumSize(window, kLayerWidth, kLayerHeight);
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (renderer == nullptr) {
      renderer = SDL_CreateRenderer(window, -1, 0);
    }
  }
  if (renderer != nullptr) {
    SDL_RenderSetLogicalSize(renderer, kLayerWidth, kLayerHeight);
    SDL_RenderSetIntegerScale(renderer, SDL_TRUE);
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                kLayerWidth, kLayerHeight);
  }
  if (texture == nullptr) {
    std::fprintf(stderr, "fexos: no window: %s\n", SDL_GetError());
    Close();
    return false;
  }
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
  SDL_ShowCursor(SDL_DISABLE);
  SDL_StartTextInput();

  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer, &info);
  vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  SDL_DisplayMode mode{};
  if (SDL_GetWindowDisplayMode(window, &mode) == 0 && mode.refresh_rate > 0) {
    refresh = std::chrono::nanoseconds{1'000'000'000 / mode.refresh_rate};
  }
  vsyncCheckCount = 0;

  // The mode set leaves a black screen until the kit's first copy.
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  SDL_RenderPresent(renderer);
  lastPresent = Clock::now();
  return true;
}

void SdlHost::Impl::Close() {
  if (texture != nullptr) {
    SDL_DestroyTexture(texture);
    texture = nullptr;
  }
  if (renderer != nullptr) {
    SDL_DestroyRenderer(renderer);
    renderer = nullptr;
  }
  if (window != nullptr) {
    SDL_DestroyWindow(window);
    window = nullptr;
  }
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  screen = nullptr;
  pending = false;
}

void SdlHost::Impl::ReadSignals() {
  if (signalFd < 0) {
    return;
  }
  signalfd_siginfo info{};
  while (read(signalFd, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
    keys.Push(std::string(kEscKey));
  }
}

void SdlHost::Impl::ReadEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    switch (event.type) {
      case SDL_QUIT:
        keys.Push(std::string(kEscKey));
        break;
      case SDL_KEYDOWN:
        for (const NamedSdlKey& k : kNamedKeys) {
          if (k.key == event.key.keysym.scancode) {
            keys.Push(*KeyTextForName(k.name));
            break;
          }
        }
        break;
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
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
            event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          pending = screen != nullptr;
        }
        break;
      default:
        break;
    }
  }
}

void SdlHost::Impl::ReadPointer() {
  int windowX = 0;
  int windowY = 0;
  const uint32_t buttons = SDL_GetMouseState(&windowX, &windowY);
  float logicalX = 0;
  float logicalY = 0;
  SDL_RenderWindowToLogical(renderer, windowX, windowY, &logicalX, &logicalY);
  const int x = std::clamp(static_cast<int>(std::floor(logicalX)), 0, kLayerWidth - 1);
  const int y = std::clamp(static_cast<int>(std::floor(logicalY)), 0, kLayerHeight - 1);
  // A press and release between two polls still counts as one pass with the
  // button down; the release shows in the next poll.
  const bool left = (buttons & SDL_BUTTON_LMASK) != 0 || pressSeen;
  pressSeen = false;

  const int16_t driverX = static_cast<int16_t>(2 * x);
  const int16_t driverY = static_cast<int16_t>(y);
  if (mouse.Visible() && (driverX != mouse.DriverX() || driverY != mouse.DriverY())) {
    pending = screen != nullptr;
  }
  mouse.Report(driverX, driverY, left);
}

Clock::duration SdlHost::Impl::PacingInterval() const {
  // With vsync the present itself waits for the refresh; our clock only keeps
  // a pass from presenting twice in a row without waiting.
  return vsync ? refresh / 2 : kRetracePeriod;
}

void SdlHost::Impl::Show() {
  if (texture == nullptr || screen == nullptr) {
    return;
  }
  mouse.Composite(std::span<const uint8_t, kLayerBytes>(screen, kLayerBytes), withPointer);
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) == 0) {
    for (int y = 0; y < kLayerHeight; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + y * pitch);
      const uint8_t* source = withPointer.data() + y * kLayerWidth;
      for (int x = 0; x < kLayerWidth; ++x) {
        row[x] = argb[source[x]];
      }
    }
    SDL_UnlockTexture(texture);
  }
  SDL_RenderClear(renderer);
  SDL_RenderCopy(renderer, texture, nullptr, nullptr);
  SDL_RenderPresent(renderer);
  pending = false;
  lastPresent = Clock::now();

  if (vsync) {
    // Some hosts claim vsync and present at once; pace those ourselves.
    if (vsyncCheckCount == 0) {
      vsyncCheckStart = lastPresent;
    }
    if (++vsyncCheckCount > kVsyncCheckFrames) {
      vsync = lastPresent - vsyncCheckStart >= refresh * kVsyncCheckFrames * 3 / 4;
      vsyncCheckCount = 0;
    }
  }
}

void SdlHost::Impl::ShowWhenDue() {
  if (!pending) {
    return;
  }
  const Clock::time_point due = lastPresent + PacingInterval();
  std::this_thread::sleep_until(due);
  Show();
}

SdlHost::SdlHost() : impl_(std::make_unique<Impl>(mouse_, keyboard_)) {}

SdlHost::~SdlHost() = default;

void SdlHost::PollInput() {
  impl_->ReadSignals();
  if (impl_->window == nullptr) {
    return;
  }
  impl_->ReadEvents();
  impl_->ReadPointer();
  impl_->ShowWhenDue();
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
  impl_->screen = screen.data();
  impl_->pending = true;
  // While the pointer is hidden the kit is between HidePointer and ShowPointer:
  // showing that frame would make the pointer flicker.
  if (impl_->window != nullptr && mouse_.Visible() &&
      Clock::now() - impl_->lastPresent >= impl_->PacingInterval()) {
    impl_->Show();
  }
}

void SdlHost::WaitRetraces(int n) {
  // Retraces begin on a 70 Hz grid; the wait ends at the n-th one from now.
  const Clock::time_point now = Clock::now();
  const auto begun = (now - impl_->epoch) / kRetracePeriod;
  const Clock::time_point end = impl_->epoch + kRetracePeriod * (begun + std::max(n, 0));
  do {
    PollInput();
    std::this_thread::sleep_until(std::min(end, Clock::now() + kWaitSlice));
  } while (Clock::now() < end);
}

int32_t SdlHost::SecondsSinceMidnight() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
}

}  // namespace fex
