// tools/install-deps run by a user who is neither root nor has sudo: it says
// which apt-get line to run as root instead of failing on the missing sudo.
// Run as root while another apt holds a lock, it waits for the lock, saying so.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "tests/support/TempFolder.h"

namespace fex {
namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(InstallDeps, AnOrdinaryUserWithoutSudoIsToldTheLineToRunAsRoot) {
  if (std::system("command -v sudo >/dev/null 2>&1") == 0) {
    GTEST_SKIP() << "sudo is installed here";
  }
  const fs::path folder =
      fs::path(::testing::TempDir()) / ("install-deps-" + std::to_string(getpid()));
  fs::create_directories(folder / "bin");
  // A dpkg that knows no package: every one the script wants is missing.
  {
    std::ofstream stub(folder / "bin" / "dpkg-query");
    stub << "#!/bin/sh\nexit 1\n";
  }
  fs::permissions(folder / "bin" / "dpkg-query",
                  fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                      fs::perms::others_read | fs::perms::others_exec);
  // A copy, so that "nobody" can run it wherever the sources are.
  fs::copy_file(FEXOS_SOURCE_DIR "/tools/install-deps", folder / "install-deps");
  fs::permissions(folder / "install-deps", fs::perms::all);
  fs::permissions(folder, fs::perms::all);
  fs::permissions(folder / "bin", fs::perms::all);
  // As root the script would install; it runs as "nobody" then.
  const std::string user =
      geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
  const std::string command = "PATH='" + (folder / "bin").string() + "':\"$PATH\" " + user + "'" +
                              (folder / "install-deps").string() + "' run >'" +
                              (folder / "out").string() + "' 2>'" + (folder / "err").string() + "'";
  const int status = std::system(command.c_str());
  const std::string out = Slurp(folder / "out");
  const std::string err = Slurp(folder / "err");
  fs::remove_all(folder);

  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(out, "");
  EXPECT_EQ(err.find("sudo"), std::string::npos) << err;
  // The line names what `make run` needs, and nothing only the tests need.
  const std::string line = err.substr(err.find('\n') + 1);
  EXPECT_EQ(line.rfind("  apt-get install build-essential cmake pkg-config libsdl2-dev", 0), 0u)
      << err;
  for (const char* testOnly :
       {"libgtest-dev", "libbenchmark-dev", "clang-format", "xvfb", "xdotool", "imagemagick"}) {
    EXPECT_EQ(line.find(testOnly), std::string::npos) << testOnly;
  }
}

TEST(InstallDeps, WaitsForTheLockAnotherAptHolds) {
  if (geteuid() != 0) {
    GTEST_SKIP() << "installs only as root (through sudo the apt configuration is not ours)";
  }
  // The lock apt-get update takes and does not wait for itself, and dpkg's,
  // which apt-get install waits for only as long as it is told.
  for (const char* lock : {"lists/lock", "dpkg/lock-frontend"}) {
    SCOPED_TRACE(lock);
    // apt of its own in a folder: no package lists, no sources, no package
    // installed, so that nothing of the machine's apt is touched.
    const testing::TempFolder apt("install-deps-lock");
    const fs::path& root = apt.Root();
    for (const char* folder :
         {"lists/partial", "cache/archives/partial", "dpkg/updates", "parts"}) {
      fs::create_directories(root / folder);
    }
    std::ofstream(root / "dpkg" / "status").flush();
    std::ofstream(root / "sources.list").flush();
    std::ofstream(root / "apt.conf")
        << "Dir::State::Lists \"" << (root / "lists").string() << "\";\nDir::Cache \""
        << (root / "cache").string() << "\";\nDir::State::status \""
        << (root / "dpkg" / "status").string() << "\";\nDir::Etc::sourcelist \""
        << (root / "sources.list").string() << "\";\nDir::Etc::sourceparts \""
        << (root / "parts").string() << "\";\n";
    // A dpkg that knows no package: every one the script wants is missing.
    fs::create_directories(root / "bin");
    std::ofstream(root / "bin" / "dpkg-query") << "#!/bin/sh\nexit 1\n";
    fs::permissions(root / "bin" / "dpkg-query", fs::perms::owner_all);
    // The other apt: this process, holding the lock as apt does (fcntl).
    const int held = open((root / lock).c_str(), O_RDWR | O_CREAT, 0640);
    ASSERT_GE(held, 0);
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    ASSERT_EQ(fcntl(held, F_SETLK, &whole), 0);

    const fs::path err = root / "err";
    const std::string command =
        "APT_CONFIG='" + (root / "apt.conf").string() + "' PATH='" + (root / "bin").string() +
        "':\"$PATH\" '" FEXOS_SOURCE_DIR "/tools/install-deps' run >/dev/null 2>'" + err.string() +
        "'";
    const pid_t script = fork();
    ASSERT_GE(script, 0);
    if (script == 0) {
      execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    // It waits, and says for what; then the lock is let go.
    const std::string waiting = "install-deps: waiting for another apt to finish";
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int status = 0;
    pid_t ended = 0;
    while (ended == 0 && Slurp(err).find(waiting) == std::string::npos &&
           std::chrono::steady_clock::now() < giveUp) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      ended = waitpid(script, &status, WNOHANG);
    }
    close(held);
    if (ended == 0) {
      ASSERT_EQ(waitpid(script, &status, 0), script);
    }
    const std::string said = Slurp(err);
    EXPECT_NE(said.find(waiting), std::string::npos) << said;
    EXPECT_NE(said.find((root / lock).string()), std::string::npos) << said;
    // Past the lock, this apt knows no package: the install itself failed.
    EXPECT_NE(said.find("Unable to locate package build-essential"), std::string::npos) << said;
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 100);
  }
}

}  // namespace
}  // namespace fex
