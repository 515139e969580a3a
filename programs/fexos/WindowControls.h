/*
 * Passes each order the engine gives through HostControls straight to the SDL host, keeping no
 * state of its own.
 */
#pragma once

#include "engine/HostControls.h"
#include "hosts/sdl/SdlHost.h"

namespace fex {

// The engine's controls on the window.
class WindowControls final : public HostControls {
 public:
  explicit WindowControls(SdlHost& host) : host_(host) {}
  void SetSpeed(int speed) override { host_.SetSpeed(speed); }
  void SetQuiet(bool quiet) override { host_.SetQuiet(quiet); }
  void SetUserInput(bool on) override { host_.SetShellInput(on); }
  void ShowNow() override { host_.ShowNow(); }

 private:
  // Borrowed, not owned: the host must outlive this object, so RunFexos declares it first.
  SdlHost& host_;
};

}  // namespace fex
