#pragma once

// Runs a check as an ordinary user, so that permission bits bind it even when
// the tests run as root (where they stop nothing): the check runs in a child
// process that, when it is root, first gives up its groups and becomes
// "nobody". What it touches must then be open to any user.

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace fex::testing {

inline constexpr uid_t kNobody = 65534;

// The child's exit codes.
inline constexpr int kCheckHeld = 0;
inline constexpr int kCheckFailed = 1;
inline constexpr int kStillPrivileged = 2;

// True once the process runs as an ordinary user.
inline bool BecomeUnprivileged() {
  if (geteuid() != 0) {
    return true;
  }
  if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) {
    return false;
  }
  // A change of user makes the process undumpable, which hides /proc/self
  // from it; the sanitizers read their maps there.
  prctl(PR_SET_DUMPABLE, 1);
  return geteuid() == kNobody && getegid() == kNobody;
}

// Fails the test unless check() returns true when run by an ordinary user.
template <typename Check>
void ExpectAsOrdinaryUser(Check check) {
  EXPECT_EXIT(
      {
        if (!BecomeUnprivileged()) {
          std::fputs("could not become an ordinary user\n", stderr);
          std::_Exit(kStillPrivileged);
        }
        std::_Exit(check() ? kCheckHeld : kCheckFailed);
      },
      ::testing::ExitedWithCode(kCheckHeld), "")
      << "exit code " << kCheckFailed << ": the check did not hold for an ordinary user";
}

}  // namespace fex::testing
