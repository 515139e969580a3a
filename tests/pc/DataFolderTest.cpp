#include "pc/DataFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace fex {
namespace {

namespace fs = std::filesystem;

// The test program lives in the build tree's bin/ beside fexos, so it finds the
// same folder the build fills: the one CMake names.
const fs::path kBuiltDriveD = fs::weakly_canonical(FEXOS_TEST_DRIVE_D_DIR);

TEST(DataFolderTest, FindsTheBuildTreesDriveDBesideTheExecutable) {
  EXPECT_EQ(ShippedDriveD(), kBuiltDriveD);
  EXPECT_TRUE(ShippedDriveD().is_absolute());
}

TEST(DataFolderTest, IgnoresTheWorkingDirectoryAndTheEnvironment) {
  const fs::path before = fs::current_path();
  const fs::path elsewhere = fs::temp_directory_path();
  ASSERT_EQ(chdir(elsewhere.c_str()), 0);
  setenv("PWD", elsewhere.c_str(), 1);

  const fs::path found = ShippedDriveD();

  ASSERT_EQ(chdir(before.c_str()), 0);
  setenv("PWD", before.c_str(), 1);
  EXPECT_EQ(found, kBuiltDriveD);
}

}  // namespace
}  // namespace fex
