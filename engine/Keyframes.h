#pragma once

// The machine as it stood at passes of a session, one every interval
// passes, from which a seek runs on: the shell's snapshot (each sharing what
// did not change with the one before, so that they stay small) and where
// the player stood in the session.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "script/SessionPlayer.h"
#include "shell/MachineSnapshot.h"
#include "shell/Shell.h"

namespace fex {

class Keyframes {
 public:
  // Passes between two keyframes: a seek runs at most this many passes
  // after its restore. Measured (make bench) on an hour's session: at 2500,
  // 101 keyframes of 18 MB and seeks within 1.5 ms natively, where 1000
  // took 48 MB and 5000 seeks of 2.7 ms; the page's passes are slower.
  static constexpr int64_t kInterval = 2500;

  explicit Keyframes(int64_t interval = kInterval) : interval_(interval) {}
  int64_t Interval() const { return interval_; }

  struct Keyframe {
    int64_t pass = 0;
    MachineSnapshot machine;
    SessionPlayer player;
  };

  // Whether pass is one a keyframe is kept at, and none is yet.
  bool Wants(int64_t pass) const;
  // The shell and the player as they stand after pass `pass`.
  void Add(int64_t pass, const Shell& shell, const SessionPlayer& player);
  // Puts the keyframe's machine back into the shell.
  static void Restore(const Keyframe& keyframe, Shell& shell);
  // The last keyframe at or before pass; nothing when none is.
  const Keyframe* Before(int64_t pass) const;

  std::size_t Count() const { return frames_.size(); }
  // The memory the keyframes hold of their own.
  std::size_t Bytes() const;

 private:
  int64_t interval_;
  std::vector<Keyframe> frames_;  // by pass
};

}  // namespace fex
