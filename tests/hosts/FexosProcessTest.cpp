// The fexos executable, run as a user runs it: what it does before any
// start-up line when its command line is wrong or there is no display.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fex {
namespace {

struct ProcessRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs fexos with `arguments` (shell words) without any display to open.
ProcessRun RunWithoutDisplay(const std::string& arguments) {
  const auto folder =
      std::filesystem::path(::testing::TempDir()) / ("fexos-process-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string command =
      "timeout 20 env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER "
      "'" FEXOS_EXECUTABLE "' " +
      arguments + " </dev/null >'" + (folder / "out").string() + "' 2>'" +
      (folder / "err").string() + "'";
  const int status = std::system(command.c_str());
  ProcessRun run;
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = Slurp(folder / "out");
  run.err = Slurp(folder / "err");
  std::filesystem::remove_all(folder);
  return run;
}

TEST(FexosProcess, AnUnknownOptionEndsWithExitCode2BeforeAnythingElse) {
  const ProcessRun run = RunWithoutDisplay("--scale 2 --frobnicate");
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err.substr(0, run.err.find('\n')), "fexos: unknown option --frobnicate");
}

// A control byte in what the user gave reaches the terminal escaped, C1 too.
TEST(FexosProcess, AMistakesLineShowsControlBytesEscaped) {
  const ProcessRun run = RunWithoutDisplay("--scale \"$(printf '1\\302\\233\\033')\"");
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.err.substr(0, run.err.find('\n')),
            "fexos: --scale needs a whole number from 1 to 10, not 1\\xc2\\x9b\\x1b");
  EXPECT_EQ(run.err.find('\x1b'), std::string::npos);
  EXPECT_EQ(run.err.find("\xc2\x9b"), std::string::npos);
}

TEST(FexosProcess, WithoutADisplayOneLineSaysWhyAndWhatRunsWithoutOne) {
  const ProcessRun run = RunWithoutDisplay("--scale 2");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "");  // no start-up lines, no pause
  EXPECT_EQ(run.err, "fexos: no display: DISPLAY is not set; fexos-replay runs without one\n");
}

TEST(FexosProcess, HelpNeedsNoDisplay) {
  const ProcessRun run = RunWithoutDisplay("--help");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.out.find("Usage: fexos"), std::string::npos);
  EXPECT_EQ(run.err, "");
}

// An output fexos could not write is refused in one line before anything
// shows (no display is needed to see it), not found at the end of the run.
TEST(FexosProcess, AnOutputItCouldNotWriteIsRefusedAtOnceWithExitCode2) {
  const auto folder =
      std::filesystem::path(::testing::TempDir()) / ("fexos-outputs-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string fifo = (folder / "fifo").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
  const std::string missing = (folder / "missing" / "s.json").string();
  const std::string same = (folder / "same").string();
  const struct {
    std::string arguments;
    std::string line;
  } cases[] = {
      {"--record ''", "fexos: --record needs a file name"},
      {"--state ''", "fexos: --state needs a file name"},
      // With no reader, opening it would wait for ever.
      {"--record " + fifo, "fexos: cannot write " + fifo + ": it is not a regular file"},
      {"--state " + missing, "fexos: cannot write " + missing + ": No such file or directory"},
      {"--record " + same + " --state " + same,
       "fexos: --record and --state name the same file, " + same},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const ProcessRun run = RunWithoutDisplay(c.arguments);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')), c.line);
  }
  EXPECT_FALSE(std::filesystem::exists(same));
  std::filesystem::remove_all(folder);
}

// stdout a pipe whose reader has gone: the writes fail, the program goes on.
TEST(FexosProcess, AClosedPipeOnStdoutDoesNotEndIt) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  close(ends[0]);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGPIPE, SIG_DFL);  // as a user's shell leaves it
    dup2(ends[1], 1);
    execl(FEXOS_EXECUTABLE, FEXOS_EXECUTABLE, "--help", nullptr);
    _exit(127);
  }
  close(ends[1]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace fex
