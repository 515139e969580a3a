#include "hosts/sdl/StopSignals.h"

#include <sys/signalfd.h>
#include <unistd.h>

namespace fex {

StopSignals::StopSignals() {
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  sigaddset(&stop, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &stop, &previousMask_);
  fd_ = signalfd(-1, &stop, SFD_NONBLOCK | SFD_CLOEXEC);
}

StopSignals::~StopSignals() {
  // Take any signal that came after the last look, or unblocking it below
  // would end the process by it rather than by the shutdown that just ran.
  Arrived();
  if (fd_ >= 0) {
    close(fd_);
  }
  pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
}

bool StopSignals::Arrived() {
  signalfd_siginfo info{};
  while (fd_ >= 0 && read(fd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
    ++count_;
  }
  return count_ > 0;
}

}  // namespace fex
