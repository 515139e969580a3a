// The fexos executable, run as a user runs it: what it does before any
// start-up line when its command line is wrong or there is no display.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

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
      "env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER '" FEXOS_EXECUTABLE
      "' " +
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

}  // namespace
}  // namespace fex
