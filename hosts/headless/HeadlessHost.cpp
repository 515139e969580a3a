/*
 * Plays the display and mouse from plain fields. Present only keeps the picture's address and
 * joins the changed areas; PollInput later hands both to frame_ and counts the frames it shows.
 * The buffer must therefore outlive its use, until CloseDisplay or another Present.
 */
#include "hosts/headless/HeadlessHost.h"

#include <algorithm>

namespace fex {

bool HeadlessHost::OpenDisplay() {
  if (displayLostOnOpen_) {
    RequestStop();
  }
  displayOpen_ = displayAvailable_ && !displayLostOnOpen_;
  return displayOpen_;
}

void HeadlessHost::CloseDisplay() {
  displayOpen_ = false;
  screen_ = nullptr;
  frame_.Forget();
}

void HeadlessHost::Present(std::span<const uint8_t, kLayerBytes> screen, LayerRect changed) {
  screen_ = screen.data();
  changed_ = changed_.Join(changed);
  ++presents_;
}

void HeadlessHost::PollInput() {
  if (displayOpen_ && screen_ != nullptr) {
    if (frame_.Update(std::span<const uint8_t, kLayerBytes>(screen_, kLayerBytes), changed_, mouse_,
                      true)) {
      ++framesShown_;
    }
    changed_ = {};
  }
}

void HeadlessHost::WaitRetraces(int n) {
  if (n > 0) {
    retraces_ += n;
  }
}

void HeadlessHost::SetMouse(int x, int y) {
  const int clampedX = std::clamp(x, 0, kLayerWidth - 1);
  const int clampedY = std::clamp(y, 0, kLayerHeight - 1);
  // The driver counts two units a pixel across, so column 319 is reported as 638.
  mouse_.Report(static_cast<int16_t>(2 * clampedX), static_cast<int16_t>(clampedY),
                mouse_.LeftDown());
}

void HeadlessHost::SetLeftButton(bool down) {
  mouse_.Report(mouse_.DriverX(), mouse_.DriverY(), down);
}

}  // namespace fex
