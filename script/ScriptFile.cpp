/*
 * Opens the script, judges by the open descriptor whether it is a regular file or a pipe, then
 * gathers it into the caller's string in reads of up to 64 KiB until end of file or the first
 * failure.
 */
#include "script/ScriptFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "script/ReplayScript.h"

namespace fex {

std::string ReadScriptFile(const std::filesystem::path& file, std::string& text) {
  text.clear();
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return std::strerror(errno);
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !(S_ISREG(info.st_mode) || S_ISFIFO(info.st_mode))) {
    ::close(fd);
    return S_ISDIR(info.st_mode) ? "it is a folder" : "it is not a file";
  }
  // A file's whole size at once: growing by doubling would hold up to half
  // as much again while it moves.
  if (S_ISREG(info.st_mode) && static_cast<std::uintmax_t>(info.st_size) <= kMaxScriptBytes) {
    text.reserve(static_cast<std::size_t>(info.st_size));
  }
  char buffer[1 << 16];
  std::string why;
  while (true) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got < 0) {
      why = std::strerror(errno);
      break;
    }
    if (got == 0) {
      break;
    }
    // Tested on every block before it is appended, since a pipe has no size to check beforehand
    // and a file may grow while it is read; exactly kMaxScriptBytes still passes.
    if (text.size() + static_cast<std::size_t>(got) > kMaxScriptBytes) {
      why = std::string(kScriptTooLong);
      break;
    }
    text.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  // Blocks read before a failure are dropped, so the caller never gets part of a script.
  if (!why.empty()) {
    text.clear();
  }
  return why;
}

}  // namespace fex
