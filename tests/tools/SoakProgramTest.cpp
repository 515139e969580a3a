// fexos-soak through its interface: the runs it could not run fail it with a
// message, where it counted the passes that ran and passed.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/FileText.h"
#include "tests/support/TempFolder.h"
#include "tests/support/Unprivileged.h"

namespace fex {
namespace {

// No process of its own to spare: the soak cannot start a worker. An ordinary
// user's process limit binds (root's does not), so the soak runs as one.
TEST(SoakProgram, AWorkerItCannotStartFailsTheSoakWithAMessage) {
  const testing::TempFolder folder("fexos-soak-test");
  std::filesystem::permissions(folder.Root(), std::filesystem::perms::all);
  const std::filesystem::path out = folder.Root() / "out";
  const std::filesystem::path said = folder.Root() / "stderr.txt";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int err = ::open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    dup2(err, 2);
    if (!testing::BecomeUnprivileged()) {
      _exit(126);
    }
    const rlimit one{1, 1};
    setrlimit(RLIMIT_NPROC, &one);
    // The leak check's own helper process would not start either.
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    execl(FEXOS_SOAK, FEXOS_SOAK, "--passes", "100", "--jobs", "1", "--seed", "1", "--out",
          out.c_str(), nullptr);
    _exit(127);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  const std::string text = FileText(said);
  EXPECT_EQ(WEXITSTATUS(status), 2) << text;
  EXPECT_NE(text.find("fexos-soak: cannot start worker 0: "), std::string::npos) << text;
  EXPECT_NE(text.find("fexos-soak: only 0 of the 1 runs ran\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace fex
