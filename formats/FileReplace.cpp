#include "formats/FileReplace.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <utility>

namespace fex {

namespace {

// Bounds the retries for names already taken; another error ends the search at once.
constexpr int kAttempts = 100;
constexpr int kRandomLetters = 8;

std::string ErrnoText(int error) {
  return std::strerror(error);
}

// Eight letters and digits no one can guess, for a name of our own beside a file.
std::string RandomLetters() {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char bytes[kRandomLetters] = {};
  if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
    // Without the kernel's randomness the name is only less private; O_EXCL
    // still keeps anyone else's file from being used.
    const auto seed = static_cast<unsigned long>(::getpid()) * 2654435761UL ^
                      static_cast<unsigned long>(std::time(nullptr));
    // The shifts run 0, 4, 8 up to 28, so each byte takes a different part of the seed.
    for (int i = 0; i < kRandomLetters; ++i) {
      bytes[i] = static_cast<unsigned char>(seed >> (i * 4));
    }
  }
  std::string letters;
  for (const unsigned char byte : bytes) {
    // The subtraction leaves out the terminating zero, giving 36 characters: byte 255 becomes 255
    // % 36 = 3, which is 'd'.
    letters += kLetters[byte % (sizeof kLetters - 1)];
  }
  return letters;
}

// What is at leaf in folder now: empty when a regular file or nothing. The
// regular file's permission bits go to mode.
std::string CannotReplaceAt(int folder, const std::string& leaf, mode_t* mode = nullptr) {
  struct stat status {};
  if (::fstatat(folder, leaf.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
    return errno == ENOENT ? std::string() : ErrnoText(errno);
  }
  if (mode != nullptr) {
    *mode = status.st_mode & 0777;
  }
  return S_ISREG(status.st_mode) ? std::string() : kNotARegularFile;
}

}  // namespace

std::string CannotReplace(const std::filesystem::path& file) {
  struct stat status {};
  // lstat looks at a symbolic link itself, so a link is refused even when it leads to a regular
  // file.
  if (::lstat(file.c_str(), &status) != 0) {
    return errno == ENOENT ? std::string() : ErrnoText(errno);
  }
  return S_ISREG(status.st_mode) ? std::string() : kNotARegularFile;
}

FileBeside::~FileBeside() {
  Drop();
}

std::string FileBeside::Make(const OutputFolder& outputs, const std::filesystem::path& name,
                             bool replace, WriteCalls calls) {
  Drop();
  replace_ = replace;
  calls_ = calls;
  std::string why;
  folder_ = outputs.OpenHolder(name, leaf_, why);
  if (folder_ < 0) {
    return why;
  }
  // A file replaced keeps its permissions: a private state stays private.
  constexpr mode_t kNone = 07777 + 1;
  mode_t mode = kNone;
  if (replace) {
    why = CannotReplaceAt(folder_, leaf_, &mode);
  }
  int error = EEXIST;
  for (int attempt = 0; why.empty() && attempt < kAttempts && error == EEXIST; ++attempt) {
    const std::string temporary = ".fexos-" + RandomLetters();
    // O_EXCL: never a file someone else made, nor one a link leads to.
    fd_ = ::openat(folder_, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ >= 0) {
      temporary_ = temporary;
      if (mode != kNone && ::fchmod(fd_, mode) != 0) {
        why = ErrnoText(errno);
        break;
      }
      writer_ = std::make_unique<DescriptorWriter>(fd_, calls);
      return {};
    }
    error = errno;
  }
  if (why.empty()) {
    why = ErrnoText(error);
  }
  Drop();
  return why;
}

std::string FileBeside::PutInPlace() {
  if (!writer_) {
    return ErrnoText(EBADF);
  }
  // A rename alone is not durable: without the sync a power cut can leave
  // the name empty or short on ext4 and XFS.
  std::string why = writer_->Sync() ? std::string() : ErrnoText(writer_->Error());
  const int fd = std::exchange(fd_, -1);
  if (::close(fd) != 0 && why.empty()) {
    why = ErrnoText(errno);  // NFS reports a failed write only here
  }
  if (why.empty() && replace_) {
    why = CannotReplaceAt(folder_, leaf_);
    if (why.empty() && ::renameat(folder_, temporary_.c_str(), folder_, leaf_.c_str()) != 0) {
      why = ErrnoText(errno);
    }
  } else if (why.empty() && ::renameat2(folder_, temporary_.c_str(), folder_, leaf_.c_str(),
                                        RENAME_NOREPLACE) != 0) {
    why = ErrnoText(errno);
    if (errno == EINVAL || errno == ENOSYS) {
      // A file system that cannot rename without replacing: look first.
      struct stat status {};
      why = ::fstatat(folder_, leaf_.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 ? ErrnoText(EEXIST)
            : ::renameat(folder_, temporary_.c_str(), folder_, leaf_.c_str()) == 0
                ? std::string()
                : ErrnoText(errno);
    }
  }
  if (why.empty()) {
    temporary_.clear();  // it has the name now
    // And the rename itself is durable once the folder is. The new file is
    // in place whatever the sync says: only a power cut may still undo it.
    if (SyncWhole(folder_, false, calls_) != 0) {
      why = std::string(kFolderNotSynced) + ErrnoText(errno);
    }
  }
  Drop();
  return why;
}

void FileBeside::Drop() {
  writer_.reset();
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!temporary_.empty()) {
    ::unlinkat(folder_, temporary_.c_str(), 0);
    temporary_.clear();
  }
  if (folder_ >= 0) {
    ::close(folder_);
    folder_ = -1;
  }
}

std::string WriteBeside(const OutputFolder& outputs, const std::filesystem::path& name,
                        bool replace, const std::function<bool(DescriptorWriter&)>& write,
                        WriteCalls calls) {
  FileBeside file;
  if (std::string why = file.Make(outputs, name, replace, calls); !why.empty()) {
    return why;
  }
  // Out of memory half way, the new file goes with `file`.
  if (!write(file.Writer())) {
    const int error = file.Writer().Error();
    return error != 0 ? ErrnoText(error) : "it could not be written whole";
  }
  return file.PutInPlace();
}

std::string WriteFailed(std::string_view file, std::string_view why) {
  if (why.starts_with(kFolderNotSynced)) {
    return std::string(file) + " is " + std::string(why);
  }
  return "cannot write " + std::string(file) + ": " + std::string(why);
}

bool SameFile(const std::filesystem::path& first, const std::filesystem::path& second) {
  struct stat one {};
  struct stat other {};
  const bool firstThere = ::stat(first.c_str(), &one) == 0;
  const bool secondThere = ::stat(second.c_str(), &other) == 0;
  // stat follows links, so a symbolic link and its target count as one file.
  if (firstThere && secondThere) {
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
  }
  if (firstThere || secondThere) {
    return false;
  }
  const auto folder = [](const std::filesystem::path& file) {
    // A bare name has an empty parent, which stat would reject; with "." in its place, "a.gif" and
    // "./a.gif" compare as the same.
    return file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
  };
  return first.filename() == second.filename() && ::stat(folder(first).c_str(), &one) == 0 &&
         ::stat(folder(second).c_str(), &other) == 0 && one.st_dev == other.st_dev &&
         one.st_ino == other.st_ino;
}

}  // namespace fex
