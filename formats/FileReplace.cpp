/*
 * Replaces a file in steps that leave the old one whole until the last. WriteBeside drives them:
 * it checks the target when replacing, has NewFileBeside reserve an empty file, lets the caller's
 * function fill that file by path, and hands it to PutInPlace for the rename. PutInPlace checks
 * the target again, since it may have changed during the write. Once the temporary file exists, a
 * failed write or rename unlinks it.
 */
#include "formats/FileReplace.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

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

std::string NewFileBeside(const std::filesystem::path& file, std::filesystem::path& made) {
  made.clear();
  // Starting from EEXIST lets the loop run its first turn, and is also the answer if each attempt
  // finds its name taken.
  int error = EEXIST;
  for (int attempt = 0; attempt < kAttempts && error == EEXIST; ++attempt) {
    const std::filesystem::path temporary = file.parent_path() / (".fexos-" + RandomLetters());
    // O_EXCL: never a file someone else made, nor one a link leads to.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      // Set only on success. The descriptor is closed already, so the writer opens the file again
      // by its path.
      made = temporary;
      return {};
    }
    error = errno;
  }
  return ErrnoText(error);
}

std::string PutInPlace(const std::filesystem::path& temporary, const std::filesystem::path& file,
                       bool replace) {
  std::string why;
  if (replace) {
    why = CannotReplace(file);
    if (why.empty() && ::rename(temporary.c_str(), file.c_str()) != 0) {
      why = ErrnoText(errno);
    }
  } else if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, file.c_str(), RENAME_NOREPLACE) !=
             0) {
    why = ErrnoText(errno);
    if (errno == EINVAL || errno == ENOSYS) {
      // A file system that cannot rename without replacing: look first.
      struct stat status {};
      why = ::lstat(file.c_str(), &status) == 0              ? ErrnoText(EEXIST)
            : ::rename(temporary.c_str(), file.c_str()) == 0 ? std::string()
                                                             : ErrnoText(errno);
    }
  }
  // After a successful rename the temporary name no longer exists, so only a failure has something
  // to remove.
  if (!why.empty()) {
    ::unlink(temporary.c_str());
  }
  return why;
}

std::string WriteBeside(const std::filesystem::path& file, bool replace,
                        const std::function<bool(const std::filesystem::path&)>& write) {
  if (replace) {
    // Refusing here spares a write that could not be put in place. Without replace, an existing
    // file is noticed only at the rename.
    if (std::string why = CannotReplace(file); !why.empty()) {
      return why;
    }
  }
  std::filesystem::path temporary;
  if (std::string why = NewFileBeside(file, temporary); !why.empty()) {
    return why;
  }
  // Cleared so that a zero after a false result means the writer failed without a system error,
  // which gets the general text below.
  errno = 0;
  bool written = false;
  try {
    written = write(temporary);
  } catch (...) {
    // Out of memory half way: nothing is left beside the file either.
    ::unlink(temporary.c_str());
    throw;
  }
  if (!written) {
    // Saved first, because unlink may change errno.
    const int error = errno;
    ::unlink(temporary.c_str());
    return error != 0 ? ErrnoText(error) : "it could not be written whole";
  }
  return PutInPlace(temporary, file, replace);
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
