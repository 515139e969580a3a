// Drive D: as a host folder. A DOS path is taken apart into its names, each
// looked up in the folder it lies in: the exact spelling first, else any entry
// that matches when case is ignored, as DOS names have no case. Nothing that
// names a parent or the folder itself is accepted, so no path leaves the root.

#include "platform/DosDrive.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <system_error>
#include <vector>

#include "platform/FileErrorFromErrno.h"

namespace fex {

namespace {

char Folded(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return Folded(x) == Folded(y); });
}

// The entry of folder that the DOS name means, or an empty path when none does.
std::filesystem::path FindEntry(const std::filesystem::path& folder, std::string_view name) {
  std::error_code error;
  const std::filesystem::path exact = folder / std::string(name);
  if (std::filesystem::symlink_status(exact, error).type() !=
      std::filesystem::file_type::not_found) {
    if (!error) {
      return exact;
    }
  }
  // Several spellings of one name can coexist on the host; take the first in
  // byte order so that the same one is always chosen.
  std::vector<std::string> matches;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    const std::string entry = it->path().filename().string();
    if (SameIgnoringCase(entry, name)) {
      matches.push_back(entry);
    }
  }
  if (matches.empty()) {
    return {};
  }
  return folder / *std::min_element(matches.begin(), matches.end());
}

// The host path for a DOS path on drive D:; a missing last name is kept as
// given, so that the file can be created, and exists says which it was.
FileError Resolve(const std::filesystem::path& root, std::string_view dosPath,
                  std::filesystem::path& hostPath, bool& exists) {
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
  std::filesystem::path at = root;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string_view name = names[i];
    if (name.empty() || name == "." || name == "..") {
      return FileError::PathNotFound;
    }
    const std::filesystem::path found = FindEntry(at, name);
    const bool last = i + 1 == names.size();
    if (last) {
      exists = !found.empty();
      hostPath = exists ? found : at / std::string(name);
      return FileError::None;
    }
    std::error_code error;
    if (found.empty() || !std::filesystem::is_directory(found, error)) {
      return FileError::PathNotFound;
    }
    at = found;
  }
  return FileError::PathNotFound;
}

int OpenOnHost(const char* path, int flags) {
  return ::open(path, flags, 0666);
}

}  // namespace

FileError FileErrorFromErrno(int error) {
  switch (error) {
    // The directory on the way is missing (or is a file).
    case ENOENT:
    case ENOTDIR:
      return FileError::PathNotFound;
    // No room for one more entry: the directory or the disk is full.
    case ENOSPC:
    case EDQUOT:
      return FileError::TooManyFiles;
    // Refused by permissions or by another program's hold on the file. EBADF
    // is a read through a handle that was opened write-only (a file the user
    // may write but not read): DOS refuses that read with "access denied", so
    // it is a refusal like the others, not a broken handle.
    case EACCES:
    case EPERM:
    case ETXTBSY:
    case EBADF:
      return FileError::PermissionDenied;
    // Everything else: a directory bearing the name (EISDIR), a read-only
    // medium (EROFS), too many open files (EMFILE, ENFILE), a disk error (EIO).
    default:
      return FileError::AccessError;
  }
}

FileError FileErrorFromOpenErrno(int error, bool fileExists) {
  switch (error) {
    // Opening an existing file for writing on a read-only medium is, to DOS,
    // a refused access, so a caller may go on to open it for reading.
    // Creating a file there is not, and stays an access error.
    case EROFS:
      return fileExists ? FileError::PermissionDenied : FileError::AccessError;
    // Every directory on the way was found, so only the file itself is
    // missing: DOS's "file not found", which is none of the errors the shell
    // names ("Path not found" is kept for a missing directory).
    case ENOENT:
      return FileError::AccessError;
    default:
      return FileErrorFromErrno(error);
  }
}

std::string_view FileErrorMessage(FileError error) {
  switch (error) {
    case FileError::None:
      return "";
    case FileError::PathNotFound:
      return "Path not found";
    case FileError::TooManyFiles:
      return "Too many files";
    case FileError::PermissionDenied:
      return "Permission denied";
    case FileError::AccessError:
      return "Path/File access error";
  }
  return "Path/File access error";
}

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
    : root_(std::move(root)), hostOpen_(hostOpen != nullptr ? hostOpen : OpenOnHost) {}

FileError DosDrive::Open(std::string_view dosPath, OpenMode mode, DosFile& file) {
  file.Close();
  std::filesystem::path hostPath;
  bool exists = false;
  if (const FileError error = Resolve(root_, dosPath, hostPath, exists); error != FileError::None) {
    return error;
  }
  // DOS creates a missing file when it is opened for writing.
  int flags = O_CLOEXEC;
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
  const int fd = hostOpen_(hostPath.c_str(), flags);
  if (fd < 0) {
    return FileErrorFromOpenErrno(errno, exists);
  }
  file = DosFile(fd);
  return FileError::None;
}

}  // namespace fex
