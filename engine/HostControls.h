#pragma once

// What the engine asks of the host it runs on, beyond the PC's Host: how the
// passes are paced and shown, and whether the user's input reaches the shell.
// Each host's program implements it on its own host.

namespace fex {

class HostControls {
 public:
  virtual ~HostControls() = default;
  // Speed times the display's 70 passes a second; 0: as fast as they go.
  virtual void SetSpeed(int speed) = 0;
  // A quiet host neither waits nor shows: the passes of a seek.
  virtual void SetQuiet(bool quiet) = 0;
  // The user's pointer and keys reach the shell (live) or are dropped (a
  // session plays); given again, only what comes from then on counts.
  virtual void SetUserInput(bool on) = 0;
  // The whole picture shown now, though no pass runs (after a seek).
  virtual void ShowNow() = 0;
};

// A host without a display to pace or show (fexos-replay, tests, benchmarks).
class NoHostControls final : public HostControls {
 public:
  void SetSpeed(int) override {}
  void SetQuiet(bool) override {}
  void SetUserInput(bool) override {}
  void ShowNow() override {}
};

}  // namespace fex
