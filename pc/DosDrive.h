#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

#include "pc/FileError.h"

namespace fex {

enum class OpenMode { ReadWrite, WriteOnly, ReadOnly };

// An open DOS file handle; closes on destruction.
class DosFile {
 public:
  DosFile() = default;
  DosFile(DosFile&& other) noexcept;
  DosFile& operator=(DosFile&& other) noexcept;
  ~DosFile();
  bool IsOpen() const { return fd_ >= 0; }
  // Reads up to into.size() bytes from the current position; count is what arrived.
  FileError Read(std::span<uint8_t> into, std::size_t& count);
  void Close();

 private:
  friend class DosDrive;
  explicit DosFile(int fd) : fd_(fd) {}
  int fd_ = -1;
};

// Drive D: of the emulated PC, a host folder. DOS paths ("d:\dqb\fex\x.cur")
// resolve inside it, each name matched case-insensitively; nothing resolves
// outside it, through symbolic links neither. A link that stays inside is
// followed, relative or absolute (naming the folder by its full path). Only regular files open: a
// FIFO, socket, device or folder bearing the name is an access error at once,
// never a wait.
class DosDrive {
 public:
  // The host call that opens a file: OpenBeneath (pc/OpenBeneath.h) of
  // a path relative to the drive's folder, open as descriptor folder, with
  // these flags and mode 0666, giving a descriptor, or -1 with errno set.
  using HostOpen = int (*)(int folder, const char* path, int flags);

  // hostOpen stands in for OpenBeneath, so that a test can make the host refuse
  // in ways a test cannot arrange on a real disk (a read-only medium).
  explicit DosDrive(std::filesystem::path root, HostOpen hostOpen = nullptr);
  const std::filesystem::path& Root() const { return root_; }
  // Opens the file for byte access as DOS does: a missing file in an existing
  // directory is created empty (except in ReadOnly mode, where it is an
  // access error).
  FileError Open(std::string_view dosPath, OpenMode mode, DosFile& file);

  // An open failed because the process (or the system) had no file
  // descriptor left: the DOS error says only "Path not found" or "Path/File
  // access error", so the program around the shell says what it was.
  bool DescriptorsRanOut() const { return descriptorsRanOut_; }

 private:
  FileError OpenFile(std::string_view dosPath, OpenMode mode, DosFile& file);

  std::filesystem::path root_;
  std::filesystem::path absoluteRoot_;  // where an absolute link inside must point
  HostOpen hostOpen_;
  bool descriptorsRanOut_ = false;
};

}  // namespace fex
