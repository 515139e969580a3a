#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "pc/Host.h"

namespace fex {

// The real PC: an SDL2 window titled "FEX OS V0.1" showing the 320 x 200 screen
// scaled by a whole factor, the host mouse and keyboard feeding the emulated
// ones, and presentation paced to the display. The only file that sees SDL.
class SdlHost : public Host {
 public:
  SdlHost();
  ~SdlHost() override;

  MachineDescription Machine() const override { return {}; }
  void PollInput() override;
  bool OpenDisplay() override;
  void CloseDisplay() override;
  void Present(std::span<const uint8_t, kLayerBytes> screen) override;
  void WaitRetraces(int n) override;
  int32_t SecondsSinceMidnight() override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace fex
