#pragma once

#include <cstdint>
#include <span>

#include "pc/Keyboard.h"
#include "pc/LayerGeometry.h"
#include "pc/MachineDescription.h"
#include "pc/MouseDriver.h"

namespace fex {

// The PC under the kit: its display, its mouse and keyboard, its clock. Two
// hosts exist: SdlHost (a real window) and HeadlessHost (tests and tools).
// The host owns the emulated devices; it feeds its own input into them.
class Host {
 public:
  virtual ~Host() = default;

  virtual MachineDescription Machine() const = 0;
  MouseDriver& Mouse() { return mouse_; }
  const MouseDriver& Mouse() const { return mouse_; }
  Keyboard& Keys() { return keyboard_; }

  // Moves pending host input into Mouse() and Keys(). Called once a pass (by
  // the keyboard read); it never waits for input.
  virtual void PollInput() = 0;

  // Graphics mode on and off. OpenDisplay is false when the host has no display.
  virtual bool OpenDisplay() = 0;
  virtual void CloseDisplay() = 0;
  // The screen's bytes changed, or the pointer did; Mouse() draws the pointer.
  // The span stays valid until CloseDisplay.
  virtual void Present(std::span<const uint8_t, kLayerBytes> screen) = 0;

  // Returns once n vertical retraces of the 70 Hz display have begun.
  virtual void WaitRetraces(int n) = 0;
  virtual int32_t SecondsSinceMidnight() = 0;

 protected:
  MouseDriver mouse_;
  Keyboard keyboard_;
};

}  // namespace fex
