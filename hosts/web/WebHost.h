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
  void Present(std::span<const uint8_t, kLayerBytes> screen, LayerRect changed) override;
  void WaitRetraces(int n) override;
  int32_t SecondsSinceMidnight() override;

  // How the passes are paced, for a session played back: speed times the
  // display's 70 a second, or with 0 as fast as they go, the canvas shown
  // some 60 times a second. A quiet host neither waits nor shows (a seek).
  void SetSpeed(int speed);
  void SetQuiet(bool quiet) { quiet_ = quiet; }
  // While a session plays the page's pointer and keys are dropped, never
  // given to the shell; given again, only what comes from then on counts.
  void SetPageInput(bool on);
  // Puts the whole picture on the canvas now (after a quiet run).
  void ShowNow();

 private:
  // The page's clock as the display clock runs at the speed.
  DisplayClock::Time Paced() const;
  double PageMilliseconds(DisplayClock::Time paced) const;

  void ReadInput();
  void Show();

  MachineDescription machine_;
  std::optional<int32_t> fixedTime_;
  DisplayClock clock_;
  bool displayOpen_ = false;
  const uint8_t* screen_ = nullptr;
  LayerRect changed_{};  // the screen's bytes written since the last Update
  bool pending_ = false;
  int speed_ = 1;
  bool quiet_ = false;
  bool pageInput_ = true;
  double nextYield_ = 0;  // ms; unpaced and quiet passes let the browser in now and then
  ShownFrame frame_;      // what the canvas holds
  std::array<uint32_t, kLayerBytes> rgba_{};
};

}  // namespace fex
