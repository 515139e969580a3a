#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "pc/Keyboard.h"
#include "pc/LayerGeometry.h"
#include "pc/LayerRect.h"
#include "pc/MachineDescription.h"
#include "pc/MouseDriver.h"

namespace fex {

// The PC under the kit: its display, its mouse and keyboard, its clock. Three
// hosts exist: SdlHost (a real window), WebHost (a web page) and HeadlessHost
// (tests and tools).
// The host owns the emulated devices; it feeds its own input into them.
class Host {
 public:
  virtual ~Host() = default;

  virtual MachineDescription Machine() const = 0;
  MouseDriver& Mouse() { return mouse_; }
  const MouseDriver& Mouse() const { return mouse_; }
  Keyboard& Keys() { return keyboard_; }
  const Keyboard& Keys() const { return keyboard_; }

  // The emulated devices as a value, for a snapshot of the machine: the mouse
  // driver whole and the keyboard's queue. What the host does around them
  // (its window, its pacing, a stop asked) is the host's own and stays.
  struct Devices {
    MouseDriver mouse;
    Keyboard::State keys;
  };
  Devices SaveDevices() const { return {mouse_, keyboard_.SaveState()}; }
  void RestoreDevices(const Devices& devices) {
    mouse_ = devices.mouse;
    keyboard_.RestoreState(devices.keys);
  }

  // Moves pending host input into Mouse() and Keys(). Called once a pass, as
  // the pass's first step (Platform::TakePassInput); it never waits for input. A host with a real
  // display holds the passes to its 70 Hz here, waiting for the next tick first.
  virtual void PollInput() = 0;

  // Graphics mode on and off. OpenDisplay is false when the host has no display.
  virtual bool OpenDisplay() = 0;
  virtual void CloseDisplay() = 0;
  // The screen's bytes changed, or the pointer did; Mouse() draws the pointer.
  // `changed` holds every byte of the screen written since the present before
  // (the first present after OpenDisplay: the whole screen). The span stays
  // valid until CloseDisplay.
  virtual void Present(std::span<const uint8_t, kLayerBytes> screen, LayerRect changed) = 0;

  // Returns once n vertical retraces of the 70 Hz display have begun, or
  // at once when a stop is requested.
  virtual void WaitRetraces(int n) = 0;
  virtual int32_t SecondsSinceMidnight() = 0;

  // The run was asked from outside the PC to end (Ctrl+C, SIGTERM, the
  // terminal closed, the window closed). It stays asked; it also reaches the
  // shell as an Esc key, so a running desktop ends through its shutdown,
  // while start-up looks here after its pause and opens no window.
  bool StopRequested() const { return stopRequested_; }
  void RequestStop() {
    stopRequested_ = true;
    keyboard_.Push(std::string(kEscKey));
  }

 protected:
  MouseDriver mouse_;
  Keyboard keyboard_;
  bool stopRequested_ = false;
};

}  // namespace fex
