// tools/install-deps run by a user who is neither root nor has sudo: it says
// which apt-get line to run as root instead of failing on the missing sudo.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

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

}  // namespace
}  // namespace fex
