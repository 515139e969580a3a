/*
 * Probes for free descriptors by really opening /dev/null, and words the message for a shortage.
 */
#include "pc/DescriptorLimit.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <vector>

namespace fex {

int FreeDescriptors(int upTo) {
  std::vector<int> opened;
  while (static_cast<int>(opened.size()) < upTo) {
    const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      break;
    }
    opened.push_back(fd);
  }
  // Closed only once counting ends: closing each in the loop would free its slot, and the limit
  // would never show.
  for (const int fd : opened) {
    ::close(fd);
  }
  return static_cast<int>(opened.size());
}

std::string TooFewDescriptors(std::string_view what) {
  std::string line = std::string("too few file descriptors to ").append(what);
  rlimit limit{};
  // An unlimited or unreadable limit leaves the number out.
  if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    line.append(" (ulimit -n is ").append(std::to_string(limit.rlim_cur)).append(")");
  }
  return line;
}

}  // namespace fex
