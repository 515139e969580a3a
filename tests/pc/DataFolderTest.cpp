#include "pc/DataFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace fex {
namespace {

namespace fs = std::filesystem;

// The test program lives in the build tree's bin/ beside fexos, so it finds the
// same folder the build fills: the one CMake names.
const fs::path kBuiltDriveD = fs::weakly_canonical(FEXOS_TEST_DRIVE_D_DIR);

TEST(DataFolderTest, FindsTheBuildTreesDriveDBesideTheExecutable) {
  ASSERT_TRUE(ShippedDriveD().has_value());
  EXPECT_EQ(*ShippedDriveD(), kBuiltDriveD);
  EXPECT_TRUE(ShippedDriveD()->is_absolute());
}

TEST(DataFolderTest, IgnoresTheWorkingDirectoryAndTheEnvironment) {
  const fs::path before = fs::current_path();
  const fs::path elsewhere = fs::temp_directory_path();
  ASSERT_EQ(chdir(elsewhere.c_str()), 0);
  setenv("PWD", elsewhere.c_str(), 1);

  const std::optional<fs::path> found = ShippedDriveD();

  ASSERT_EQ(chdir(before.c_str()), 0);
  setenv("PWD", before.c_str(), 1);
  EXPECT_EQ(found, kBuiltDriveD);
}

// Without /proc the executable cannot be found; no folder is made up from the
// working directory instead.
TEST(DataFolderTest, WithoutTheLinkToTheExecutableFindsNothing) {
  const fs::path before = fs::current_path();
  ASSERT_EQ(chdir(fs::path(kBuiltDriveD / ".." / ".." / ".." / "bin").c_str()), 0);
  const std::optional<fs::path> found = ShippedDriveD("/no-proc/self/exe");
  ASSERT_EQ(chdir(before.c_str()), 0);
  EXPECT_EQ(found, std::nullopt) << *found;
}

}  // namespace
}  // namespace fex
