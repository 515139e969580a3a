#pragma once

#include <sys/types.h>

namespace fex {

// open(2) of a relative path ("a/b/c") that may not leave the folder open as
// descriptor `folder`: no name, and no symbolic link met on the way, may
// resolve outside it. A link that stays inside is followed. Gives a
// descriptor, or -1 with errno set (EXDEV or ELOOP for a path that would
// leave the folder).
int OpenBeneath(int folder, const char* path, int flags, mode_t mode = 0666);

// The same for kernels without openat2 (before Linux 5.6): the path walked
// name by name, each opened without following links, so that a link
// anywhere on the path is refused with ELOOP, even one that stays inside.
int OpenBeneathByWalk(int folder, const char* path, int flags, mode_t mode = 0666);

}  // namespace fex
