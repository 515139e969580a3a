// Drive D: as a host folder. A DOS path is taken apart into its names, each
// looked up in the folder it lies in: the exact spelling first, else any entry
// that matches when case is ignored, as DOS names have no case. Nothing that
// names a parent or the folder itself is accepted, and every open goes through
// OpenBeneath, so neither a name nor a symbolic link leads out of the root.

#include "pc/DosDrive.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "pc/FileError.h"
#include "pc/InsideLinks.h"
#include "pc/OpenBeneath.h"

namespace fex {

namespace {

char Folded(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return Folded(x) == Folded(y); });
}

// A descriptor that closes itself.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() { reset(-1); }
  int get() const { return fd_; }
  void reset(int fd) {
    if (fd_ >= 0) {
      ::close(fd_);
    }
    fd_ = fd;
  }

 private:
  int fd_;
};

// The entry of the folder open as descriptor folder that the DOS name means,
// or an empty string when none does.
std::string FindEntry(int folder, std::string_view name) {
  const std::string exact(name);
  struct stat info {};
  if (::fstatat(folder, exact.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
    return exact;
  }
  // Several spellings of one name can coexist on the host; take the first in
  // byte order so that the same one is always chosen.
  const int listed = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* entries = listed >= 0 ? ::fdopendir(listed) : nullptr;
  if (entries == nullptr) {
    if (listed >= 0) {
      ::close(listed);
    }
    return {};
  }
  std::string best;
  while (const dirent* entry = ::readdir(entries)) {
    const std::string_view entryName(entry->d_name);
    if (SameIgnoringCase(entryName, name) && (best.empty() || entryName < best)) {
      best = entryName;
    }
  }
  ::closedir(entries);
  return best;
}

// Opens the path beneath the drive's folder, each link on it replaced first
// by what it points to when that is inside the drive: the open beneath would
// refuse an absolute link, which the kernel reads from the host's root (and
// any link, on a kernel without openat2). A link that leads out is left for
// the open to refuse. relative then holds the path opened.
int OpenFollowingInsideLinks(int root, const std::filesystem::path& rootPath, std::string& relative,
                             int flags, DosDrive::HostOpen open) {
  if (std::optional<std::string> resolved = LinksResolvedInside(root, rootPath, relative)) {
    relative = std::move(*resolved);
  }
  return open(root, relative.c_str(), flags);
}

int OpenOnHost(int folder, const char* path, int flags) {
  return OpenBeneath(folder, path, flags);
}

// How a folder on the way that could not be opened reads: one that is not
// there (or is a file) is a missing path; one that leads outside the drive is
// a refused access.
FileError FolderError(int error) {
  return error == ENOENT || error == ENOTDIR ? FileError::PathNotFound : FileError::AccessError;
}

// The path relative to the drive's folder for a DOS path on drive D:, each
// name spelled as on the host; a missing last name is kept as given, so that
// the file can be created, and exists says which it was. Every folder on the
// way is opened beneath the drive's folder, so the lookup itself never lists
// a folder outside it.
FileError Resolve(int root, const std::filesystem::path& rootPath, std::string_view dosPath,
                  std::string& relative, bool& exists) {
  if (dosPath.size() < 2 || dosPath[1] != ':' || Folded(dosPath[0]) != 'd') {
    return FileError::PathNotFound;
  }
  std::string_view rest = dosPath.substr(2);
  if (!rest.empty() && (rest.front() == '\\' || rest.front() == '/')) {
    rest.remove_prefix(1);
  }
  std::vector<std::string_view> names;
  while (true) {
    const std::size_t cut = rest.find_first_of("\\/");
    names.push_back(rest.substr(0, cut));
    if (cut == std::string_view::npos) {
      break;
    }
    rest.remove_prefix(cut + 1);
  }
  Descriptor at(::dup(root));
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string_view name = names[i];
    // NUL would end the host name early, and so name another file.
    if (name.empty() || name == "." || name == ".." || name.find('\0') != std::string_view::npos) {
      return FileError::PathNotFound;
    }
    const std::string found = at.get() >= 0 ? FindEntry(at.get(), name) : std::string();
    const bool last = i + 1 == names.size();
    if (!relative.empty()) {
      relative += '/';
    }
    if (last) {
      exists = !found.empty();
      relative += exists ? found : std::string(name);
      return FileError::None;
    }
    if (found.empty()) {
      return FileError::PathNotFound;
    }
    relative += found;
    at.reset(
        OpenFollowingInsideLinks(root, rootPath, relative, O_RDONLY | O_DIRECTORY, OpenOnHost));
    if (at.get() < 0) {
      return FolderError(errno);
    }
  }
  return FileError::PathNotFound;
}

// True when the descriptor is a regular file; a FIFO, socket, device or
// folder is not, and closes here.
bool KeepIfRegular(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    return true;
  }
  ::close(fd);
  return false;
}

}  // namespace

DosFile::DosFile(DosFile&& other) noexcept : fd_(other.fd_) {
  other.fd_ = -1;
}

DosFile& DosFile::operator=(DosFile&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

DosFile::~DosFile() {
  Close();
}

FileError DosFile::Read(std::span<uint8_t> into, std::size_t& count) {
  count = 0;
  if (fd_ < 0) {
    return FileError::AccessError;
  }
  while (count < into.size()) {
    const ssize_t got = ::read(fd_, into.data() + count, into.size() - count);
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      return FileErrorFromErrno(errno);
    }
    if (got == 0) {
      break;  // end of file
    }
    count += static_cast<std::size_t>(got);
  }
  return FileError::None;
}

void DosFile::Close() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

DosDrive::DosDrive(std::filesystem::path root, HostOpen hostOpen)
    : root_(std::move(root)), hostOpen_(hostOpen != nullptr ? hostOpen : OpenOnHost) {
  std::error_code error;
  absoluteRoot_ = std::filesystem::absolute(root_, error);
}

FileError DosDrive::Open(std::string_view dosPath, OpenMode mode, DosFile& file) {
  const FileError error = OpenFile(dosPath, mode, file);
  // The failing call's errno is still there: closing what was open succeeded.
  if (error != FileError::None && (errno == EMFILE || errno == ENFILE)) {
    descriptorsRanOut_ = true;
  }
  return error;
}

FileError DosDrive::OpenFile(std::string_view dosPath, OpenMode mode, DosFile& file) {
  file.Close();
  const Descriptor root(::open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (root.get() < 0) {
    return FileError::PathNotFound;
  }
  std::string relative;
  bool exists = false;
  if (const FileError error = Resolve(root.get(), absoluteRoot_, dosPath, relative, exists);
      error != FileError::None) {
    return error;
  }
  // What the name stands for is looked at before it is opened for real, so
  // that opening a device has no effect on it; the check after the open
  // covers a file swapped in between.
  if (exists) {
    const int probe =
        OpenFollowingInsideLinks(root.get(), absoluteRoot_, relative, O_PATH, hostOpen_);
    if (probe >= 0) {
      if (!KeepIfRegular(probe)) {
        return FileError::AccessError;
      }
      ::close(probe);
    } else if (errno != ENOENT) {
      return FileErrorFromOpenErrno(errno, exists);
    }
    // ENOENT: a link inside whose file is missing; the open below creates it.
  }
  // DOS creates a missing file when it is opened for writing. O_NONBLOCK keeps
  // an open of a FIFO from waiting for its other end.
  int flags = O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
  switch (mode) {
    case OpenMode::ReadWrite:
      flags |= O_RDWR | O_CREAT;
      break;
    case OpenMode::WriteOnly:
      flags |= O_WRONLY | O_CREAT;
      break;
    case OpenMode::ReadOnly:
      flags |= O_RDONLY;
      break;
  }
  const int fd = OpenFollowingInsideLinks(root.get(), absoluteRoot_, relative, flags, hostOpen_);
  if (fd < 0) {
    return FileErrorFromOpenErrno(errno, exists);
  }
  if (!KeepIfRegular(fd)) {
    return FileError::AccessError;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  file = DosFile(fd);
  return FileError::None;
}

}  // namespace fex
