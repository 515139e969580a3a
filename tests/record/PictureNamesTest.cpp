#include "record/PictureNames.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fex {
namespace {

namespace fs = std::filesystem;

TEST(PictureNames, NamesTheLocalTimeAndCountsOnWhenTaken) {
  const fs::path dir = fs::temp_directory_path() / ("fexos-names-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::tm when{};
  when.tm_year = 2026 - 1900;
  when.tm_mon = 0;  // January
  when.tm_mday = 2;
  when.tm_hour = 3;
  when.tm_min = 4;
  when.tm_sec = 5;
  std::string why;
  EXPECT_EQ(ClaimPictureName(dir, when, "png", why), dir / "fexos-20260102-030405.png");
  EXPECT_EQ(ClaimPictureName(dir, when, "png", why), dir / "fexos-20260102-030405-2.png");
  // A movie of the same second has a name of its own kind.
  EXPECT_EQ(ClaimPictureName(dir, when, "gif", why), dir / "fexos-20260102-030405.gif");
  // A file someone else left there is not overwritten.
  std::ofstream(dir / "fexos-20260102-030405-3.png") << "theirs";
  EXPECT_EQ(ClaimPictureName(dir, when, "png", why), dir / "fexos-20260102-030405-4.png");
  std::ifstream theirs(dir / "fexos-20260102-030405-3.png");
  std::string text;
  theirs >> text;
  EXPECT_EQ(text, "theirs");
  // Each name was taken by creating its file.
  EXPECT_TRUE(fs::exists(dir / "fexos-20260102-030405-2.png"));

  EXPECT_EQ(ClaimPictureName(dir / "missing", when, "png", why), fs::path());
  EXPECT_EQ(why, "No such file or directory");
  fs::remove_all(dir);
}

}  // namespace
}  // namespace fex
