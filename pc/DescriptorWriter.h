#pragma once

// Every file the system writes goes out through one of these: whatever it is
// handed reaches the descriptor whole, a write interrupted by a signal
// (EINTR) is made again and one the kernel took only part of goes on with the
// rest, neither of which stdio does. The bytes are gathered first, so that a
// writer handing over a byte at a time (giflib) does not make a system call a
// byte. After the first failure nothing more is written and every call says
// so; Error() is the errno that failed it.
//
// The calls it makes are its own to choose, so that a test can hand it calls
// that fail as a full disk or a signal would.

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <string_view>
#include <vector>

namespace fex {

struct WriteCalls {
  ssize_t (*write)(int fd, const void* bytes, std::size_t count);
  int (*sync)(int fd);      // fsync(2): the bytes and the file's size and times
  int (*syncData)(int fd);  // fdatasync(2): the bytes and the size only
};

// The system's own: write(2), fsync(2) and fdatasync(2).
WriteCalls SystemWriteCalls();

class DescriptorWriter {
 public:
  // Takes its memory here: a write never allocates.
  explicit DescriptorWriter(int fd, WriteCalls calls = SystemWriteCalls());
  DescriptorWriter(const DescriptorWriter&) = delete;
  DescriptorWriter& operator=(const DescriptorWriter&) = delete;

  // False once anything failed.
  bool Write(const void* bytes, std::size_t count);
  bool Write(std::string_view text) { return Write(text.data(), text.size()); }
  // What was gathered goes out.
  bool Flush();
  // Flushes, then waits until the file's bytes are on the disk (with
  // dataOnly, not its times). A file system that cannot sync (EINVAL,
  // ENOSYS, ENOTSUP) has nothing to wait for.
  bool Sync(bool dataOnly = false);

  bool Failed() const { return error_ != 0; }
  int Error() const { return error_; }
  int Descriptor() const { return fd_; }
  const WriteCalls& Calls() const { return calls_; }

 private:
  bool WriteOut(const char* bytes, std::size_t count);

  int fd_;
  WriteCalls calls_;
  std::vector<char> gathered_;
  int error_ = 0;
};

// The same loop without gathering, for one write of its own: the whole of
// bytes, or -1 with errno set.
int WriteWhole(int fd, const void* bytes, std::size_t count, const WriteCalls& calls);
// And the sync: 0, or -1 with errno set.
int SyncWhole(int fd, bool dataOnly, const WriteCalls& calls);
// The folder that holds file, synced as SyncWhole does, so that a name just
// made there survives a power cut (XFS, and any file system whose metadata is
// not ordered, can lose it otherwise): 0, or -1 with errno set.
int SyncFolderOf(const std::filesystem::path& file, const WriteCalls& calls);

}  // namespace fex
