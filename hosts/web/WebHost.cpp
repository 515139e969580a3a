// The PC behind a web page. The flow through this file:
//
//   kit's screen (320 x 200 palette indices)
//     -> ShownFrame draws the pointer over a copy and keeps it when it differs
//        from the picture on the canvas
//     -> the default VGA palette turns each changed row's indices into RGBA
//     -> putImageData puts them in the canvas's own 320 x 200 pixels; the page's
//        style scales the canvas by a whole factor, nearest neighbour.
//
// The shell's passes run one at a time from the page's program
// (PagePlayer), which returns to the browser between them: before each pass
// WaitBeforePass says when it is to begin by the display's clock
// (pc/DisplayClock.h), and the pass's PollInput then shows the rows of the
// last pass's frame that differ from the canvas's. The program makes no wait
// in the middle of a pass or of the start-up: the start-up pause is owed
// (TakeHold) and made before the first pass.
//
// Input goes the other way: the page's input.js notes the pointer position
// (in screen pixels), the button and the keys pressed, from the mouse, a pen,
// a finger or its Tab and Esc buttons; PollInput takes them once a pass, as a
// PC's driver would be read.

#include "hosts/web/WebHost.h"

#include <emscripten.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <string>
#include <utility>

#include "hosts/web/DomKeys.h"
#include "pc/LocalTime.h"
#include "pc/Palette.h"

namespace fex {
namespace {

// What TakePassInput reports.
constexpr int kPointerSeen = 1;
constexpr int kLeftDown = 2;
constexpr int kKeysWaiting = 4;

// The bodies below are JavaScript, which clang-format would break.
// clang-format off

// Counts the pass (the page counts the passes run and the frames put on the
// canvas) and takes the pointer in screen pixels into x and y; kPointerSeen,
// kLeftDown and kKeysWaiting as bits. The page's input.js keeps them, and the
// keys, in Module.fexInput.
EM_JS(int, TakePassInput, (int* x, int* y), {
  Module.fexPasses = (Module.fexPasses || 0) + 1;
  const input = Module.fexInput;
  const pointer = input.take();
  HEAP32[x >> 2] = pointer.x;
  HEAP32[y >> 2] = pointer.y;
  return pointer.state | (input.keys.length > 0 ? 4 : 0);
});

// The next key's KeyboardEvent.key into name; -1 when no key waits.
EM_JS(int, TakeKey, (char* name, int size), {
  const key = Module.fexInput.keys.shift();
  if (key === undefined) return -1;
  stringToUTF8(key, name, size);
  return 0;
});

// Drops what the page's pointer and keys did so far.
EM_JS(void, ForgetInput, (), {
  const input = Module.fexInput;
  input.seen = false;
  input.pressed = false;
  input.armed = false;
  input.releasedWhileArmed = false;
  input.keys.length = 0;
});

// The page or element that holds this module instance shows the canvas or
// the console (Module.fexHost: page/page.js).
EM_JS(void, ShowGraphicsMode, (bool graphics), {
  Module.fexHost.showMode(graphics ? 'graphics' : 'text');
});

// Columns left to left + columns - 1 of rows first to first + rows - 1 of the
// 320 x 200 RGBA picture at rgba.
EM_JS(void, PutScreen, (const uint32_t* rgba, int width, int height, int left, int first,
                        int columns, int rows), {
  if (!Module.fexContext) {
    Module.fexContext = Module.fexHost.canvas.getContext('2d', {alpha: false});
  }
  // One ImageData over the picture in the wasm memory, made again only when
  // the memory has grown (its old buffer is then gone) or the picture moved.
  const image = Module.fexImage;
  if (!image || image.data.buffer !== HEAPU8.buffer || image.data.byteOffset !== rgba) {
    const pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
    Module.fexImage = new ImageData(pixels, width, height);
  }
  Module.fexContext.putImageData(Module.fexImage, 0, 0, left, first, columns, rows);
  Module.fexFrames = (Module.fexFrames || 0) + 1;
});

// clang-format on

// The page's clock (ms), in the display clock's terms and back.
DisplayClock::Time Time(double milliseconds) {
  return std::chrono::duration_cast<DisplayClock::Time>(
      std::chrono::duration<double, std::milli>(milliseconds));
}
double Milliseconds(DisplayClock::Time time) {
  return std::chrono::duration<double, std::milli>(time).count();
}

// ImageData's bytes are R, G, B, A in memory order: little-endian words.
const std::array<uint32_t, 256> kRgba = DefaultPaletteWords(kRgbaBytesWord);

// Turns the pixels of `count` indices that differ from `converted` into RGBA,
// and notes them there: 8 compared at a time, 8 converted where any differs.
void ConvertChanged(const uint8_t* indices, uint8_t* converted, uint32_t* rgba, int count) {
  int at = 0;
  for (; at + 8 <= count; at += 8) {
    uint64_t now = 0;
    uint64_t then = 0;
    std::memcpy(&now, indices + at, 8);
    std::memcpy(&then, converted + at, 8);
    if (now != then) {
      for (int i = at; i < at + 8; ++i) {
        rgba[i] = kRgba[indices[i]];
      }
      std::memcpy(converted + at, &now, 8);
    }
  }
  for (; at < count; ++at) {
    if (indices[at] != converted[at]) {
      rgba[at] = kRgba[indices[at]];
      converted[at] = indices[at];
    }
  }
}

}  // namespace

WebHost::WebHost(MachineDescription machine, std::optional<int32_t> secondsSinceMidnight)
    : machine_(machine), fixedTime_(secondsSinceMidnight), clock_(Time(emscripten_get_now())) {
  // What the RGBA picture holds, as indices: all index 0 to begin with.
  rgba_.fill(kRgba[0]);
}

std::optional<double> WebHost::WaitBeforePass(double now) {
  if (std::exchange(waited_, true)) {
    return std::nullopt;
  }
  if (quiet_ || speed_ == 0) {
    // Unpaced, many passes a step; the browser still gets the tab back every
    // few frames' time.
    const double passNow = emscripten_get_now();
    if (passNow < nextYield_) {
      return std::nullopt;
    }
    yielded_ = true;
    return passNow;
  }
  // A pass already due runs in this step, as long as the step has not held
  // the tab for a frame's time: a timer comes 4 ms late at the soonest, later
  // than a pass is due at four times the pace.
  const double due = PageMilliseconds(clock_.PassBegins(Paced(now)));
  const double passNow = emscripten_get_now();
  if (due <= passNow && passNow - now < 16) {
    return std::nullopt;
  }
  return due;
}

void WebHost::PollInput() {
  // A pass polls once, after its wait.
  waited_ = false;
  const bool unpaced = quiet_ || speed_ == 0;
  const bool yielded = std::exchange(yielded_, false);
  if (unpaced && yielded) {
    nextYield_ = emscripten_get_now() + (quiet_ ? 100 : 16);
  }
  ReadInput();
  if (pending_ && (!unpaced || (yielded && !quiet_))) {
    Show();
  }
}

void WebHost::SetSpeed(int speed) {
  if (speed != speed_) {
    speed_ = speed;
    // A clock of its own from now, so that no pass waits for the old pace.
    clock_ = DisplayClock(Paced(emscripten_get_now()));
  }
}

DisplayClock::Time WebHost::Paced(double now) const {
  return Time(now) * std::max(speed_, 1);
}

double WebHost::PageMilliseconds(DisplayClock::Time paced) const {
  return Milliseconds(paced) / std::max(speed_, 1);
}

void WebHost::SetPageInput(bool on) {
  if (on && !pageInput_) {
    ForgetInput();
  }
  pageInput_ = on;
}

void WebHost::ShowNow() {
  if (displayOpen_ && screen_ != nullptr) {
    frame_.Forget();
    Show();
  }
}

void WebHost::ReadInput() {
  int x = 0;
  int y = 0;
  const int state = TakePassInput(&x, &y);
  if (pageInput_ && (state & kPointerSeen) != 0) {
    mouse_.Report(static_cast<int16_t>(2 * x), static_cast<int16_t>(y), (state & kLeftDown) != 0);
  }
  std::array<char, 32> name{};
  while ((state & kKeysWaiting) != 0 && TakeKey(name.data(), static_cast<int>(name.size())) == 0) {
    if (auto text = KeyTextForDomKey(name.data()); text && pageInput_) {
      keyboard_.Push(std::move(*text));
    }
  }
}

bool WebHost::OpenDisplay() {
  displayOpen_ = true;
  frame_.Forget();
  // The console stays in view for the rest of the pause.
  graphicsOwed_ = holdUntil_.has_value();
  if (!graphicsOwed_) {
    ShowGraphicsMode(true);
  }
  return true;
}

void WebHost::CloseDisplay() {
  displayOpen_ = false;
  screen_ = nullptr;
  pending_ = false;
  graphicsOwed_ = false;
  ShowGraphicsMode(false);
}

void WebHost::EndHold() {
  if (std::exchange(graphicsOwed_, false)) {
    // The canvas holds this run's picture before it shows, not the last
    // run's or none.
    if (pending_) {
      Show();
    }
    ShowGraphicsMode(true);
  }
}

void WebHost::Present(std::span<const uint8_t, kLayerBytes> screen, LayerRect changed) {
  // Shown at the next tick; the kit may hide the pointer meanwhile, and a
  // frame shown then would make it flicker.
  screen_ = screen.data();
  changed_ = changed_.Join(changed);
  ++presents_;
  pending_ = displayOpen_;
}

void WebHost::Show() {
  pending_ = false;
  // Most passes change nothing the user sees; the canvas keeps its picture.
  const LayerRect changed = std::exchange(changed_, {});
  if (!frame_.Update(std::span<const uint8_t, kLayerBytes>(screen_, kLayerBytes), changed, mouse_,
                     true)) {
    return;
  }
  // The rectangle that changed is put; of it, only the pixels that differ
  // from the canvas's are turned into RGBA (a line drawn across the screen
  // changes a few pixels of each row of a large rectangle).
  const int left = frame_.FirstChangedColumn();
  const int columns = frame_.LastChangedColumn() - left + 1;
  const auto& picture = frame_.Picture();
  for (int row = frame_.FirstChangedRow(); row <= frame_.LastChangedRow(); ++row) {
    const std::size_t at = static_cast<std::size_t>(row) * kLayerWidth + left;
    ConvertChanged(picture.data() + at, converted_.data() + at, rgba_.data() + at, columns);
  }
  PutScreen(rgba_.data(), kLayerWidth, kLayerHeight, left, frame_.FirstChangedRow(), columns,
            frame_.LastChangedRow() - frame_.FirstChangedRow() + 1);
}

void WebHost::WaitRetraces(int n) {
  if (quiet_) {
    return;
  }
  holdUntil_ = PageMilliseconds(clock_.RetraceBegins(Paced(emscripten_get_now()), n));
}

int32_t WebHost::SecondsSinceMidnight() {
  return fixedTime_ ? *fixedTime_ : LocalSecondsSinceMidnight();
}

}  // namespace fex
