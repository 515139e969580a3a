#pragma once

// A file size limit for the test's own process while the holder lives, as a
// full disk would stop a write part way: a write past it writes what fits,
// and the next fails with EFBIG (SIGXFSZ, which would end the process, is
// ignored meanwhile). The limit and the signal are as they were afterwards.

#include <sys/resource.h>

#include <csignal>
#include <cstdlib>

namespace fex::testing {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    if (getrlimit(RLIMIT_FSIZE, &before_) != 0) {
      std::abort();
    }
    signal_ = std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes, before_.rlim_max};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) {
      std::abort();
    }
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &before_);
    std::signal(SIGXFSZ, signal_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit before_{};
  void (*signal_)(int) = SIG_DFL;
};

}  // namespace fex::testing
