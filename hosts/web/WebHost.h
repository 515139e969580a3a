#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>

#include "pc/DisplayClock.h"
#include "pc/Host.h"
#include "pc/ShownFrame.h"

namespace fex {

// The PC in a browser tab: the page's <canvas id="screen"> is the display,
// the page's pointer and keys (page/input.js) feed the emulated mouse and
// keyboard, and the main loop is held to the display's clock. A page cannot
// block, so the host never waits itself: it says how long the program is to
// wait (WaitBeforePass, TakeHold), and the program hands the tab back to the
// browser for that long between its steps.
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
  // The kit's presents so far: none since ShowNow, and the canvas holds the
  // last one's picture.
  uint64_t Presents() const { return presents_; }

  // Before each pass, asked at `now` on the page's clock (ms): when the pass
  // is to begin, the browser having the tab until then; nothing once that
  // wait is made, or when the pass is due already and the step began less
  // than a frame's time ago, so that the pass runs. An unpaced pass waits
  // only now and then, for the browser to show the canvas and take input.
  std::optional<double> WaitBeforePass(double now);
  // The retraces WaitRetraces was asked to wait (the start-up pause), owed
  // to the page: the time they end, once. The canvas is shown in place of
  // the console only when they have ended (EndHold), with the run's picture
  // already on it.
  std::optional<double> TakeHold() { return std::exchange(holdUntil_, std::nullopt); }
  void EndHold();

 private:
  // The page's clock at `now` (ms) as the display clock runs at the speed.
  DisplayClock::Time Paced(double now) const;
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
  uint64_t presents_ = 0;
  int speed_ = 1;
  bool quiet_ = false;
  bool pageInput_ = true;
  double nextYield_ = 0;  // ms; unpaced and quiet passes let the browser in now and then
  bool waited_ = false;   // the next pass has had its wait
  bool yielded_ = false;  // ... and it was an unpaced pass's yield
  std::optional<double> holdUntil_;
  bool graphicsOwed_ = false;                     // the display opened during a hold
  ShownFrame frame_;                              // what the canvas holds
  std::array<uint32_t, kLayerBytes> rgba_{};      // the canvas's picture, as put
  std::array<uint8_t, kLayerBytes> converted_{};  // ... and as indices
};

}  // namespace fex
