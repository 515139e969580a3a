// The PC behind a web page. The flow through this file:
//
//   kit's screen (320 x 200 palette indices)
//     -> ShownFrame draws the pointer over a copy and keeps it when it differs
//        from the picture on the canvas
//     -> the default VGA palette turns each changed row's indices into RGBA
//     -> putImageData puts them in the canvas's own 320 x 200 pixels; the page's
//        style scales the canvas by a whole factor, nearest neighbour.
//
// The shell's main loop runs as it does natively, one pass after another.
// The program is built with Asyncify, so a wait here hands the tab back to
// the browser and resumes later: once a pass, PollInput waits until the pass
// is to begin by the display's clock (pc/DisplayClock.h) and shows the rows of the last pass's
// frame that differ from the canvas's. A hidden tab waits until it is shown again, so it runs no
// passes at all.
//
// Input goes the other way: listeners on the page note the pointer position
// (in screen pixels), the left button and the keys pressed; PollInput takes
// them once a pass, as a PC's driver would be read.

#include "hosts/web/WebHost.h"

#include <emscripten.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <string>

#include "hosts/web/DomKeys.h"
#include "pc/Palette.h"

namespace fex {
namespace {

// What TakePointer reports.
constexpr int kPointerSeen = 1;
constexpr int kLeftDown = 2;

// The bodies below are JavaScript, which clang-format would break.
// clang-format off

// The page's mouse and keyboard, noted by listeners until PollInput takes
// them. The pointer counts only once it has been over the canvas (or is held
// after a press on it); moves outside while the button is held are clamped
// to the screen's edge, and a release anywhere ends the press. Keys count
// while the canvas has the focus; those with Ctrl, Alt or Meta are the
// browser's, and the function keys keep their browser meaning as well.
EM_JS(void, InstallInput, (), {
  const canvas = document.getElementById('screen');
  const input = {x: 0, y: 0, seen: false, held: false, pressed: false, keys: []};
  Module.fexInput = input;
  // The screen pixel the browser shows at the device pixel under the mouse:
  // nearest neighbour takes the one under the device pixel's middle, which
  // matters where rows are not all the same height (4:3).
  const pixel = (client, start, shown, count) => {
    const ratio = window.devicePixelRatio || 1;
    const device = Math.floor((client - start) * ratio);
    return Math.floor((device + 0.5) * count / (shown * ratio));
  };
  const place = (e) => {
    const r = canvas.getBoundingClientRect();
    if (r.width == 0 || r.height == 0) return;
    const x = pixel(e.clientX, r.left, r.width, canvas.width);
    const y = pixel(e.clientY, r.top, r.height, canvas.height);
    const inside = x >= 0 && y >= 0 && x < canvas.width && y < canvas.height;
    if (!inside && !input.held) return;
    input.x = Math.min(Math.max(x, 0), canvas.width - 1);
    input.y = Math.min(Math.max(y, 0), canvas.height - 1);
    input.seen = true;
  };
  canvas.addEventListener('mousedown', (e) => {
    if (e.button != 0) return;
    e.preventDefault();
    canvas.focus();
    input.held = true;
    input.pressed = true;
    place(e);
  });
  window.addEventListener('mousemove', (e) => {
    if ((e.buttons & 1) == 0) input.held = false;
    place(e);
  });
  window.addEventListener('mouseup', (e) => {
    if (e.button != 0) return;
    place(e);
    input.held = false;
  });
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());
  canvas.addEventListener('keydown', (e) => {
    if (e.ctrlKey || e.altKey || e.metaKey) return;
    input.keys.push(e.key);
    const number = e.key.slice(1);
    const functionKey = e.key[0] == 'F' && number.length > 0 && String(Number(number)) == number;
    if (!functionKey) e.preventDefault();
  });
});

// The pointer in screen pixels into x and y; kPointerSeen and kLeftDown as
// bits. A press and release between two reads still count as one read with
// the button down.
EM_JS(int, TakePointer, (int* x, int* y), {
  const input = Module.fexInput;
  HEAP32[x >> 2] = input.x;
  HEAP32[y >> 2] = input.y;
  const state = (input.seen ? 1 : 0) | (input.held || input.pressed ? 2 : 0);
  input.pressed = false;
  return state;
});

// The next key's KeyboardEvent.key into name; -1 when no key waits.
EM_JS(int, TakeKey, (char* name, int size), {
  const key = Module.fexInput.keys.shift();
  if (key === undefined) return -1;
  stringToUTF8(key, name, size);
  return 0;
});

EM_JS(void, ShowGraphicsMode, (bool graphics), {
  const canvas = document.getElementById('screen');
  document.getElementById('console').hidden = graphics;
  canvas.hidden = !graphics;
  document.body.dataset.mode = graphics ? 'graphics' : 'text';
  if (graphics) canvas.focus();
});

// Rows first to first + rows - 1 of the 320 x 200 RGBA picture at rgba.
EM_JS(void, PutScreen, (const uint32_t* rgba, int width, int height, int first, int rows), {
  const canvas = document.getElementById('screen');
  if (!Module.fexContext) Module.fexContext = canvas.getContext('2d', {alpha: false});
  const pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
  Module.fexContext.putImageData(new ImageData(pixels, width, height), 0, 0, 0, first, width, rows);
  Module.fexFrames = (Module.fexFrames || 0) + 1;
});

// The page counts the passes run and the frames put on the canvas.
EM_JS(void, CountPass, (), {
  Module.fexPasses = (Module.fexPasses || 0) + 1;
});

// Resolves at the page clock's time due (ms), or at once when it has passed;
// in a hidden tab only once the tab is shown again.
EM_ASYNC_JS(void, WaitUntil, (double due), {
  if (document.hidden) {
    await new Promise((resolve) => document.addEventListener('visibilitychange', resolve, {once: true}));
    return;
  }
  await new Promise((resolve) => setTimeout(resolve, Math.max(0, due - performance.now())));
});

// clang-format on

// The page's clock, in the display clock's terms and back.
DisplayClock::Time Now() {
  return std::chrono::duration_cast<DisplayClock::Time>(
      std::chrono::duration<double, std::milli>(emscripten_get_now()));
}
double Milliseconds(DisplayClock::Time time) {
  return std::chrono::duration<double, std::milli>(time).count();
}

std::array<uint32_t, 256> RgbaPalette() {
  // ImageData's bytes are R, G, B, A in memory order: little-endian words.
  std::array<uint32_t, 256> rgba{};
  const auto& vga = DefaultVgaPalette();
  for (std::size_t i = 0; i < rgba.size(); ++i) {
    rgba[i] = 0xFF000000u | (uint32_t{vga[i].b} << 16) | (uint32_t{vga[i].g} << 8) | vga[i].r;
  }
  return rgba;
}

}  // namespace

WebHost::WebHost(MachineDescription machine, std::optional<int32_t> secondsSinceMidnight)
    : machine_(machine), fixedTime_(secondsSinceMidnight), clock_(Now()) {
  InstallInput();
}

void WebHost::PollInput() {
  // Every pass polls once, so this is the loop's only wait.
  WaitUntil(Milliseconds(clock_.PassBegins(Now())));
  CountPass();
  ReadInput();
  if (pending_) {
    Show();
  }
}

void WebHost::ReadInput() {
  int x = 0;
  int y = 0;
  const int state = TakePointer(&x, &y);
  if ((state & kPointerSeen) != 0) {
    mouse_.Report(static_cast<int16_t>(2 * x), static_cast<int16_t>(y), (state & kLeftDown) != 0);
  }
  std::array<char, 32> name{};
  while (TakeKey(name.data(), static_cast<int>(name.size())) == 0) {
    if (auto text = KeyTextForDomKey(name.data())) {
      keyboard_.Push(std::move(*text));
    }
  }
}

bool WebHost::OpenDisplay() {
  displayOpen_ = true;
  frame_.Forget();
  ShowGraphicsMode(true);
  return true;
}

void WebHost::CloseDisplay() {
  displayOpen_ = false;
  screen_ = nullptr;
  pending_ = false;
  ShowGraphicsMode(false);
}

void WebHost::Present(std::span<const uint8_t, kLayerBytes> screen) {
  // Shown at the next tick; the kit may hide the pointer meanwhile, and a
  // frame shown then would make it flicker.
  screen_ = screen.data();
  pending_ = displayOpen_;
}

void WebHost::Show() {
  pending_ = false;
  // Most passes change nothing the user sees; the canvas keeps its picture.
  if (!frame_.Update(std::span<const uint8_t, kLayerBytes>(screen_, kLayerBytes), mouse_, true)) {
    return;
  }
  static const std::array<uint32_t, 256> kRgba = RgbaPalette();
  const std::size_t begin = static_cast<std::size_t>(frame_.FirstChangedRow()) * kLayerWidth;
  const std::size_t end = static_cast<std::size_t>(frame_.LastChangedRow() + 1) * kLayerWidth;
  const auto& picture = frame_.Picture();
  std::transform(picture.begin() + begin, picture.begin() + end, rgba_.begin() + begin,
                 [](uint8_t index) { return kRgba[index]; });
  PutScreen(rgba_.data(), kLayerWidth, kLayerHeight, frame_.FirstChangedRow(),
            frame_.LastChangedRow() - frame_.FirstChangedRow() + 1);
}

void WebHost::WaitRetraces(int n) {
  WaitUntil(Milliseconds(clock_.RetraceBegins(Now(), n)));
}

int32_t WebHost::SecondsSinceMidnight() {
  if (fixedTime_) {
    return *fixedTime_;
  }
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
}

}  // namespace fex
