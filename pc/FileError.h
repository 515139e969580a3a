#pragma once

#include <string_view>

namespace fex {

// The DOS errors the shell distinguishes when it opens or reads a file.
enum class FileError { None, PathNotFound, TooManyFiles, PermissionDenied, AccessError };

// "Path not found", "Too many files", "Permission denied", "Path/File access error".
std::string_view FileErrorMessage(FileError error);

// How a failed host file call reads as one of the DOS errors the shell tells
// apart.
FileError FileErrorFromErrno(int error);

// How a failed open reads, once every directory on the path has been found;
// fileExists says whether the last name was there.
FileError FileErrorFromOpenErrno(int error, bool fileExists);

}  // namespace fex
