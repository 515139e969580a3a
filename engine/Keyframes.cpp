#include "engine/Keyframes.h"

#include <algorithm>

namespace fex {

bool Keyframes::Wants(int64_t pass) const {
  if (pass % interval_ != 0) {
    return false;
  }
  // Kept in order of their passes: one at this pass is the last, or before.
  const Keyframe* before = Before(pass);
  return before == nullptr || before->pass != pass;
}

void Keyframes::Add(int64_t pass, const Shell& shell, const SessionPlayer& player) {
  const auto at = std::lower_bound(frames_.begin(), frames_.end(), pass,
                                   [](const Keyframe& k, int64_t p) { return k.pass < p; });
  if (at != frames_.end() && at->pass == pass) {
    return;
  }
  // Shared with its neighbour before: most of the machine is as it was.
  const MachineSnapshot* share = at == frames_.begin() ? nullptr : &std::prev(at)->machine;
  frames_.insert(at, Keyframe{pass, shell.Snapshot(share), player});
}

void Keyframes::Restore(const Keyframe& keyframe, Shell& shell) {
  shell.Restore(keyframe.machine);
}

const Keyframes::Keyframe* Keyframes::Before(int64_t pass) const {
  const auto after = std::upper_bound(frames_.begin(), frames_.end(), pass,
                                      [](int64_t p, const Keyframe& k) { return p < k.pass; });
  return after == frames_.begin() ? nullptr : &*std::prev(after);
}

std::size_t Keyframes::Bytes() const {
  // A snapshot's Bytes() counts its own struct too.
  std::size_t bytes = (frames_.capacity() - frames_.size()) * sizeof(Keyframe) +
                      frames_.size() * (sizeof(Keyframe) - sizeof(MachineSnapshot));
  for (const Keyframe& frame : frames_) {
    bytes += frame.machine.Bytes();
  }
  return bytes;
}

}  // namespace fex
