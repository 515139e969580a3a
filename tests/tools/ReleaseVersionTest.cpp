// The release's version has one place, project(... VERSION) in CMakeLists.txt,
// which the programs' --version print; the files that must carry it as text
// are held to it here: the Debian package's upstream version, the AppStream
// metadata's newest release and the manual pages.

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "tests/support/FileText.h"

namespace fex {
namespace {

struct Copy {
  const char* file;
  const char* pattern;  // its first match's group 1 is the version
};

TEST(ReleaseVersion, EveryCopyIsTheProjects) {
  const Copy copies[] = {
      // fexos (0.1.0-1) unstable; ...: the newest entry is the first.
      {"debian/changelog", R"re(^fexos \(([^-)]+)-[^)]+\))re"},
      {"data/org.fexos.fexos.metainfo.xml", R"re(<release version="([^"]+)")re"},
      {"data/man/fexos.6", R"re(^\.TH FEXOS 6 "[^"]*" "FEX OS ([^"]+)")re"},
      {"data/man/fexos-replay.6", R"re(^\.TH FEXOS-REPLAY 6 "[^"]*" "FEX OS ([^"]+)")re"},
  };
  for (const Copy& copy : copies) {
    const std::string text = FileText(std::string(FEXOS_SOURCE_DIR "/") + copy.file);
    ASSERT_NE(text, "") << copy.file;
    std::smatch match;
    ASSERT_TRUE(std::regex_search(text, match, std::regex(copy.pattern))) << copy.file;
    EXPECT_EQ(match[1].str(), FEXOS_VERSION) << copy.file;
  }
}

}  // namespace
}  // namespace fex
