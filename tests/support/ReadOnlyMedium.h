#pragma once

// A stand-in for OpenBeneath on a read-only medium, for a DosDrive: an open for
// reading reaches the disk as usual, and any open that could write or create
// fails with EROFS, as the host does on such a medium.

#include <fcntl.h>

#include <cerrno>

#include "pc/OpenBeneath.h"

namespace fex::testing {

inline int OpenOnReadOnlyMedium(int folder, const char* path, int flags) {
  if ((flags & O_ACCMODE) != O_RDONLY || (flags & O_CREAT) != 0) {
    errno = EROFS;
    return -1;
  }
  return OpenBeneath(folder, path, flags);
}

}  // namespace fex::testing
