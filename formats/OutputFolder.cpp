#include "formats/OutputFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "pc/OpenBeneath.h"

namespace fex {

namespace {

constexpr int kHolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

// The name without "." and with "a/.." taken away; empty when it is absolute
// or climbs out of the folder it is taken from.
std::filesystem::path InsideName(const std::filesystem::path& name) {
  if (name.empty() || name.is_absolute()) {
    return {};
  }
  const std::filesystem::path normal = name.lexically_normal();
  if (normal.empty() || *normal.begin() == "..") {
    return {};
  }
  return normal;
}

}  // namespace

OutputFolder OutputFolder::Beneath(std::filesystem::path folder) {
  return OutputFolder(std::move(folder), true);
}

OutputFolder OutputFolder::Anywhere(std::filesystem::path folder) {
  return OutputFolder(std::move(folder), false);
}

std::string OutputFolder::Refuses(const std::filesystem::path& name) const {
  if (!confined_) {
    return {};
  }
  if (InsideName(name).empty()) {
    return kNotBeneath;
  }
  std::string leaf;
  std::string why;
  const int holder = OpenHolder(name, leaf, why);
  if (holder < 0) {
    return why == kNotBeneath ? why : std::string();
  }
  // A link at the name is never written through; one that leads out is
  // refused here with the rest, one that stays inside at its turn (it is not
  // a regular file).
  struct stat status {};
  const bool link =
      ::fstatat(holder, leaf.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(status.st_mode);
  ::close(holder);
  if (link) {
    // Where it leads is resolved from the folder itself, not from the one
    // that holds it: a link may climb to anywhere inside.
    const int folder = ::open(folder_.empty() ? "." : folder_.c_str(), kHolderFlags);
    const int target = folder < 0 ? -1 : OpenBeneath(folder, InsideName(name).c_str(), O_PATH);
    const int error = errno;
    if (target >= 0) {
      ::close(target);
    }
    if (folder >= 0) {
      ::close(folder);
    }
    if (target < 0 && (error == EXDEV || error == ELOOP)) {
      why = kNotBeneath;
    }
  }
  return why == kNotBeneath ? why : std::string();
}

int OutputFolder::OpenHolder(const std::filesystem::path& name, std::string& leaf,
                             std::string& why) const {
  why.clear();
  const std::filesystem::path inside = confined_ ? InsideName(name) : name;
  if (inside.empty()) {
    why = kNotBeneath;
    return -1;
  }
  leaf = inside.filename().string();
  if (leaf.empty() || leaf == "." || leaf == "..") {
    why = std::strerror(EISDIR);
    return -1;
  }
  const int folder = ::open(folder_.empty() ? "." : folder_.c_str(), kHolderFlags);
  if (folder < 0) {
    why = std::strerror(errno);
    return -1;
  }
  const std::filesystem::path holderName = inside.parent_path();
  int holder = -1;
  if (holderName.empty()) {
    holder = folder;
  } else {
    holder = confined_ ? OpenBeneath(folder, holderName.c_str(), kHolderFlags)
                       : ::openat(folder, holderName.c_str(), kHolderFlags);
    const int error = errno;
    ::close(folder);
    errno = error;
  }
  if (holder < 0) {
    // EXDEV: the kernel found the way leads out; ELOOP: a link on it, which
    // where the kernel cannot resolve beneath is not followed at all.
    why = confined_ && (errno == EXDEV || errno == ELOOP) ? kNotBeneath : std::strerror(errno);
  }
  return holder;
}

}  // namespace fex
