#pragma once

#include <cstdint>

#include "engine/HostControls.h"
#include "hosts/web/WebHost.h"

namespace fex {

// The engine's controls on the page's host.
class PageControls final : public HostControls {
 public:
  explicit PageControls(WebHost& host) : host_(host) {}
  void SetSpeed(int speed) override { host_.SetSpeed(speed); }
  void SetQuiet(bool quiet) override { host_.SetQuiet(quiet); }
  void SetUserInput(bool on) override { host_.SetPageInput(on); }
  void ShowNow() override {
    host_.ShowNow();
    shown_ = host_.Presents();
  }
  // Whether the canvas holds the last pass's picture whole (after a seek, or
  // once paused): no pass has presented since ShowNow.
  bool Shown() const { return shown_ == host_.Presents(); }

 private:
  WebHost& host_;
  uint64_t shown_ = ~uint64_t{0};
};

}  // namespace fex
