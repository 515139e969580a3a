#include "pc/OpenBeneath.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#if __has_include(<linux/openat2.h>)
#include <linux/openat2.h>
#include <sys/syscall.h>
#endif

#include <cerrno>
#include <string_view>

namespace fex {

namespace {

// The names of a path, one at a time: "" once the path is used up.
std::string_view NextName(std::string_view& rest) {
  const std::size_t cut = rest.find('/');
  const std::string_view name = rest.substr(0, cut);
  rest = cut == std::string_view::npos ? std::string_view{} : rest.substr(cut + 1);
  return name;
}

}  // namespace

int OpenBeneath(int folder, const char* path, int flags, mode_t mode) {
#if !__has_include(<linux/openat2.h>)
  // Not Linux (the browser's file system): only the walk.
  return OpenBeneathByWalk(folder, path, flags, mode);
#else
  open_how how{};
  how.flags = static_cast<uint64_t>(flags | O_CLOEXEC);
  // The kernel takes a mode only with a flag that creates.
  how.mode = (flags & O_CREAT) != 0 ? mode : 0;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  // The kernel answers EAGAIN when a rename anywhere on the machine raced the
  // lookup of a path with "..": that is a reason to try again, not an answer.
  constexpr int kRaceRetries = 1000;
  long fd = 0;
  int races = 0;
  do {
    fd = syscall(SYS_openat2, folder, path, &how, sizeof how);
  } while (fd < 0 && (errno == EINTR || (errno == EAGAIN && ++races < kRaceRetries)));
  if (fd < 0 && (errno == ENOSYS || errno == EAGAIN)) {
    return OpenBeneathByWalk(folder, path, flags, mode);
  }
  return static_cast<int>(fd);
#endif
}

int OpenBeneathByWalk(int folder, const char* path, int flags, mode_t mode) {
  std::string_view rest(path);
  if (rest.empty() || rest.front() == '/') {
    errno = EXDEV;
    return -1;
  }
  int at = folder;
  auto closeStep = [&] {
    if (at != folder) {
      ::close(at);
    }
  };
  while (true) {
    const std::string_view name = NextName(rest);
    if (name.empty() || name == "." || name == "..") {
      closeStep();
      errno = EXDEV;
      return -1;
    }
    // A name is at most NAME_MAX bytes; a longer one cannot exist.
    char buffer[256];
    if (name.size() >= sizeof buffer) {
      closeStep();
      errno = ENAMETOOLONG;
      return -1;
    }
    name.copy(buffer, name.size());
    buffer[name.size()] = '\0';
    if (rest.empty()) {
      const int fd = ::openat(at, buffer, flags | O_NOFOLLOW | O_CLOEXEC, mode);
      const int error = errno;
      closeStep();
      errno = error;
      return fd;
    }
    const int next = ::openat(at, buffer, O_PATH | O_NOFOLLOW | O_CLOEXEC);
    int error = errno;
    struct stat info {};
    if (next >= 0 && ::fstat(next, &info) == 0 && !S_ISDIR(info.st_mode)) {
      error = S_ISLNK(info.st_mode) ? ELOOP : ENOTDIR;
      ::close(next);
      closeStep();
      errno = error;
      return -1;
    }
    closeStep();
    if (next < 0) {
      errno = error;
      return -1;
    }
    at = next;
  }
}

}  // namespace fex
