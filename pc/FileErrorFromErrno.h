#pragma once

#include "pc/DosDrive.h"

namespace fex {

// How a failed host file call reads as one of the DOS errors the shell tells
// apart. The table of cases stands where the mapping is made, in DosDrive.cpp.
FileError FileErrorFromErrno(int error);

// How a failed open reads, once every directory on the path has been found;
// fileExists says whether the last name was there.
FileError FileErrorFromOpenErrno(int error, bool fileExists);

}  // namespace fex
