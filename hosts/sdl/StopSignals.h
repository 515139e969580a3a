#pragma once

#include <signal.h>

namespace fex {

// The signals that ask fexos to end: SIGINT (Ctrl+C), SIGTERM, and SIGHUP
// (the terminal closed). While an object lives they are blocked and read from
// a signalfd, so they are caught also while no window (and no SDL) is open,
// and every one of them ends the run through the shell's own shutdown rather
// than killing the process. The mask is the thread's; fexos has one thread
// of its own, and creates this before SDL starts any.
//
// Blocked signals interrupt no blocking call, so nothing that may wait
// without bound runs while they are blocked: the drive opens only regular
// files, without waiting, and every wait of the host is cut into slices that
// look here in between.
class StopSignals {
 public:
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // True once any of the signals has arrived (it stays true). Reads the
  // signals that came since the last call; never waits.
  bool Arrived();
  // How many signals have arrived, so a caller can act once for each.
  int Count() const { return count_; }

 private:
  sigset_t previousMask_{};
  int fd_ = -1;
  int count_ = 0;
};

}  // namespace fex
