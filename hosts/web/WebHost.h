#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "pc/DisplayClock.h"
#include "pc/Host.h"
#include "pc/ShownFrame.h"

namespace fex {

// The PC in a browser tab: the page's <canvas id="screen"> is the display,
// the page's pointer and keys (page/input.js) feed the emulated mouse and
// keyboard, and the main loop is held to the display's clock.
class WebHost : public Host {
 public:
  // secondsSinceMidnight fixes the clock the shell seeds from; without it
  // the browser's local time of day.
  WebHost(MachineDescription machine, std::optional<int32_t> secondsSinceMidnight);

  MachineDescription Machine() const override { return machine_; }
  void PollInput() override;
  bool OpenDisplay() override;
  void CloseDisplay() override;
  void Present(std::span<const uint8_t, kLayerBytes> screen) override;
  void WaitRetraces(int n) override;
  int32_t SecondsSinceMidnight() override;

 private:
  void ReadInput();
  void Show();

  MachineDescription machine_;
  std::optional<int32_t> fixedTime_;
  DisplayClock clock_;
  bool displayOpen_ = false;
  const uint8_t* screen_ = nullptr;
  bool pending_ = false;
  ShownFrame frame_;  // what the canvas holds
  std::array<uint32_t, kLayerBytes> rgba_{};
};

}  // namespace fex
