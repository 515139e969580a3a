#include "pc/FileError.h"

#include <cerrno>

namespace fex {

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

}  // namespace fex
