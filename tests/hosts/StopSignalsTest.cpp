#include "hosts/sdl/StopSignals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

namespace fex {
namespace {

// A signal that would end the process by default arrives as an answer, and
// the process goes on to its own shutdown; afterwards it is no longer held.
TEST(StopSignals, EachStopSignalIsReadInsteadOfEndingTheProcess) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    {
      StopSignals stop;
      EXPECT_FALSE(stop.Arrived());
      ASSERT_EQ(kill(getpid(), signal), 0);
      EXPECT_TRUE(stop.Arrived());
      EXPECT_EQ(stop.Count(), 1);
      ASSERT_EQ(kill(getpid(), signal), 0);
      EXPECT_TRUE(stop.Arrived());
      EXPECT_EQ(stop.Count(), 2);
    }
    sigset_t blocked;
    ASSERT_EQ(pthread_sigmask(SIG_SETMASK, nullptr, &blocked), 0);
    EXPECT_FALSE(sigismember(&blocked, signal));
  }
}

// One that arrives after the last look, during the shutdown, is taken by the
// destructor rather than ending the process when the mask is restored.
TEST(StopSignals, ASignalAfterTheLastLookDoesNotEndTheProcess) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    {
      StopSignals stop;
      kill(getpid(), SIGHUP);
    }
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace fex
