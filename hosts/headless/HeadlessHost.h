#pragma once

#include <cstdint>
#include <span>

#include "pc/Host.h"
#include "pc/ShownFrame.h"

namespace fex {

// A host without a window, for tests, tools and benchmarks. Deterministic: input
// arrives only through the setters, and the clock is simulated, so a retrace
// wait costs no real time.
class HeadlessHost : public Host {
 public:
  explicit HeadlessHost(MachineDescription machine = {}) : machine_(machine) {}

  MachineDescription Machine() const override { return machine_; }
  // Shows the picture as a window would: only when it differs from the last shown.
  void PollInput() override;
  bool OpenDisplay() override;
  void CloseDisplay() override;
  void Present(std::span<const uint8_t, kLayerBytes> screen, LayerRect changed) override;
  void WaitRetraces(int n) override;
  int32_t SecondsSinceMidnight() override { return secondsSinceMidnight_; }

  // Test controls. The mouse position is in screen pixels, clamped as a driver does.
  void SetMouse(int x, int y);
  void SetLeftButton(bool down);
  void PushKey(std::string keyText) { keyboard_.Push(std::move(keyText)); }
  void SetTimeOfDay(int32_t seconds) { secondsSinceMidnight_ = seconds; }
  void SetDisplayAvailable(bool available) { displayAvailable_ = available; }
  // The display is lost while it opens: the open fails and asks for a stop,
  // as the window's host does when the X server goes in that moment.
  void SetDisplayLostOnOpen(bool lost) { displayLostOnOpen_ = lost; }

  // What happened, for checks.
  bool DisplayOpen() const { return displayOpen_; }
  long RetracesWaited() const { return retraces_; }
  long Presents() const { return presents_; }  // the kit's presents
  long FramesShown() const { return framesShown_; }
  const std::array<uint8_t, kLayerBytes>& ShownPicture() const { return frame_.Picture(); }

 private:
  MachineDescription machine_;
  int32_t secondsSinceMidnight_ = 0;
  bool displayAvailable_ = true;
  bool displayLostOnOpen_ = false;
  bool displayOpen_ = false;
  long retraces_ = 0;
  long presents_ = 0;
  const uint8_t* screen_ = nullptr;
  LayerRect changed_{};  // since the last frame was shown
  ShownFrame frame_;
  long framesShown_ = 0;
};

}  // namespace fex
