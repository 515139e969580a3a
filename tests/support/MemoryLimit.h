#pragma once

// An address-space limit for the test's own process while the holder lives:
// what the process has mapped now and `more` bytes beyond it, so that an
// allocation past that fails (operator new throws std::bad_alloc) as it would
// when memory runs out. Meant for a forked child: the limit is lifted again
// afterwards, but what ran out under it stays as it was. (The sanitizers'
// runtimes reserve far more address space than any such limit leaves.)

#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace fex::testing {

class MemoryLimit {
 public:
  explicit MemoryLimit(rlim_t more) {
    if (getrlimit(RLIMIT_AS, &before_) != 0) {
      std::abort();
    }
    const rlimit limit{MappedNow() + more, before_.rlim_max};
    if (setrlimit(RLIMIT_AS, &limit) != 0) {
      std::abort();
    }
  }
  ~MemoryLimit() { setrlimit(RLIMIT_AS, &before_); }
  MemoryLimit(const MemoryLimit&) = delete;
  MemoryLimit& operator=(const MemoryLimit&) = delete;

  // The bytes of address space the process has mapped.
  static rlim_t MappedNow() {
    std::ifstream statm("/proc/self/statm");
    rlim_t pages = 0;
    if (!(statm >> pages)) {
      std::abort();
    }
    return pages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
  }

 private:
  rlimit before_{};
};

}  // namespace fex::testing
