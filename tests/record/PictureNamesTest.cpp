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
  EXPECT_EQ(FreePictureName(dir, when, "png", why), dir / "fexos-20260102-030405.png");
  // Nothing is made under the name: it stays free until a picture is put there.
  EXPECT_EQ(FreePictureName(dir, when, "png", why), dir / "fexos-20260102-030405.png");
  // Taken by anything at all: a file, a folder, a link that leads nowhere.
  std::ofstream(dir / "fexos-20260102-030405.png") << "theirs";
  fs::create_directory(dir / "fexos-20260102-030405-2.png");
  fs::create_symlink(dir / "nowhere", dir / "fexos-20260102-030405-3.png");
  EXPECT_EQ(FreePictureName(dir, when, "png", why), dir / "fexos-20260102-030405-4.png");
  // A movie of the same second has a name of its own kind.
  EXPECT_EQ(FreePictureName(dir, when, "gif", why), dir / "fexos-20260102-030405.gif");
  EXPECT_EQ(why, "");

  EXPECT_EQ(FreePictureName(dir / "fexos-20260102-030405.png", when, "png", why), fs::path());
  EXPECT_EQ(why, "Not a directory");
  fs::remove_all(dir);
}

}  // namespace
}  // namespace fex
