#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "hosts/sdl/WindowOptions.h"
#include "pc/Host.h"

namespace fex {

// The real PC: an SDL2 window titled "FEX OS V0.1" showing the 320 x 200 screen
// scaled by a whole factor, the host mouse and keyboard feeding the emulated
// ones, and the passes paced to the display's 70 Hz. With the rest of
// hosts/sdl, the only code that sees SDL.
class SdlHost : public Host {
 public:
  explicit SdlHost(WindowOptions options = {});
  ~SdlHost() override;

  // Connects to the display before anything else runs; empty when it worked,
  // else the one line that says why not.
  std::string ConnectDisplay();

  MachineDescription Machine() const override { return machine_; }
  void PollInput() override;
  bool OpenDisplay() override;
  void CloseDisplay() override;
  void Present(std::span<const uint8_t, kLayerBytes> screen, LayerRect changed) override;
  void WaitRetraces(int n) override;
  int32_t SecondsSinceMidnight() override;

  // The connection to the display was lost during the run (the X server
  // ended); the run has then ended through the shutdown, and fexos says so.
  bool DisplayLost() const;

  // The line fexos wrote on stderr when the window could not be opened, or
  // empty: written while the terminal is on its alternate screen, it is to be
  // said again afterwards.
  const std::string& WindowProblem() const;

  // The window's keys for pictures: F12 (or PrintScreen) asks for a
  // screenshot of the picture as shown, Shift+F12 starts or ends a movie.
  enum class Request { Screenshot, ScreenshotNoPointer, ToggleMovie };
  // What was asked since the last call, in order.
  std::vector<Request> TakeRequests();
  // The keys pressed while a session plays, by name (SdlKeys.h), in order.
  std::vector<std::string> TakePlayerKeys();

  // A session played in the window: the machine and the time of day its
  // script sets up, and the host's keys and pointer kept from the shell
  // while it plays.
  void PlaySession(MachineDescription machine, int32_t secondsSinceMidnight);
  void SetShellInput(bool on);
  // The passes' pace: speed times the display's 70 a second, 0 as fast as
  // they go. A quiet window neither waits nor shows nor reads its events
  // (the passes of a seek).
  void SetSpeed(int speed);
  void SetQuiet(bool quiet);
  // The whole picture shown now, without a pass.
  void ShowNow();
  // No pass runs (a session paused): the window goes on showing and taking
  // its keys, one display retrace at a time.
  void Idle();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  MachineDescription machine_;
  std::optional<int32_t> fixedTime_;
};

}  // namespace fex
