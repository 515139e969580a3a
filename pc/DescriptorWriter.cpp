#include "pc/DescriptorWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace fex {

namespace {

// Large enough that a picture or a movie's frame goes out in a few calls.
constexpr std::size_t kGathered = 64 * 1024;

ssize_t SystemWrite(int fd, const void* bytes, std::size_t count) {
  return ::write(fd, bytes, count);
}

int SystemSync(int fd) {
  return ::fsync(fd);
}

int SystemSyncData(int fd) {
  return ::fdatasync(fd);
}

}  // namespace

WriteCalls SystemWriteCalls() {
  return WriteCalls{SystemWrite, SystemSync, SystemSyncData};
}

int WriteWhole(int fd, const void* bytes, std::size_t count, const WriteCalls& calls) {
  const char* at = static_cast<const char*>(bytes);
  while (count > 0) {
    const ssize_t wrote = calls.write(fd, at, count);
    if (wrote < 0 && errno == EINTR) {
      continue;
    }
    if (wrote < 0) {
      return -1;
    }
    if (wrote == 0) {
      // A regular file takes at least a byte or says why not; this one did neither.
      errno = EIO;
      return -1;
    }
    at += wrote;
    count -= static_cast<std::size_t>(wrote);
  }
  return 0;
}

int SyncWhole(int fd, bool dataOnly, const WriteCalls& calls) {
  int result = 0;
  do {
    result = dataOnly ? calls.syncData(fd) : calls.sync(fd);
  } while (result != 0 && errno == EINTR);
  // EINVAL, ENOSYS, ENOTSUP: a file system (or a browser's) that cannot sync.
  return result != 0 && (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP) ? 0 : result;
}

int SyncFolderOf(const std::filesystem::path& file, const WriteCalls& calls) {
  const std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
  const int fd = ::open(folder.c_str(), O_DIRECTORY | O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return -1;
  }
  const int result = SyncWhole(fd, false, calls);
  const int error = errno;
  ::close(fd);
  errno = error;
  return result;
}

DescriptorWriter::DescriptorWriter(int fd, WriteCalls calls) : fd_(fd), calls_(calls) {
  // Here rather than at the first write, which may be made from a C
  // library's callback (libpng, giflib) that no exception may cross.
  gathered_.reserve(kGathered);
}

bool DescriptorWriter::Write(const void* bytes, std::size_t count) {
  if (error_ != 0) {
    return false;
  }
  const char* from = static_cast<const char*>(bytes);
  if (gathered_.size() + count > kGathered) {
    if (!Flush()) {
      return false;
    }
    if (count >= kGathered) {
      return WriteOut(from, count);
    }
  }
  gathered_.insert(gathered_.end(), from, from + count);
  return true;
}

bool DescriptorWriter::Flush() {
  if (error_ != 0) {
    return false;
  }
  const bool written = WriteOut(gathered_.data(), gathered_.size());
  gathered_.clear();
  return written;
}

bool DescriptorWriter::Sync(bool dataOnly) {
  if (!Flush()) {
    return false;
  }
  if (SyncWhole(fd_, dataOnly, calls_) != 0) {
    error_ = errno;
    return false;
  }
  return true;
}

bool DescriptorWriter::WriteOut(const char* bytes, std::size_t count) {
  if (WriteWhole(fd_, bytes, count, calls_) != 0) {
    error_ = errno;
    return false;
  }
  return true;
}

}  // namespace fex
