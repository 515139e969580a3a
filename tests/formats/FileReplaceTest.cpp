// Putting a written file in place: what a rename that may not replace does
// when the name was taken while the file was being written, the permissions a
// replaced file keeps, and what is said when only the folder's sync fails.

#include "formats/FileReplace.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/FileText.h"
#include "tests/support/TempFolder.h"

namespace fex {
namespace {

namespace fs = std::filesystem;

TEST(FileReplace, ANameTakenMeanwhileIsKeptWhenItMayNotBeReplaced) {
  const testing::TempFolder folder("fexos-replace");
  const fs::path file = folder.Root() / "fexos-20260102-030405.png";
  for (const bool replace : {false, true}) {
    SCOPED_TRACE(replace ? "replace" : "keep");
    const std::string why =
        WriteBeside(OutputFolder::Anywhere(), file, replace, [&file](DescriptorWriter& out) {
          std::ofstream(file) << "theirs";  // another takes the name meanwhile
          return out.Write("ours");
        });
    EXPECT_EQ(why, replace ? "" : "File exists");
    EXPECT_EQ(FileText(file), replace ? "ours" : "theirs");
    // Nothing is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Root()), {}), 1);
    fs::remove(file);
  }
}

TEST(FileReplace, AReplacedFileKeepsItsPermissions) {
  const testing::TempFolder folder("fexos-replace");
  const fs::path file = folder.Root() / "state.json";
  for (const mode_t mode : {0600, 0640, 0644, 0400, 0755}) {
    SCOPED_TRACE(std::to_string(mode));
    std::ofstream(file) << "old";
    ASSERT_EQ(::chmod(file.c_str(), mode), 0);
    EXPECT_EQ(WriteBeside(OutputFolder::Anywhere(), file, true,
                          [](DescriptorWriter& out) { return out.Write("new"); }),
              "");
    struct stat status {};
    ASSERT_EQ(::stat(file.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, mode);
    EXPECT_EQ(FileText(file), "new");
    fs::remove(file);
  }
  // A new one is made as any file is, by the umask.
  const mode_t mask = ::umask(022);
  EXPECT_EQ(WriteBeside(OutputFolder::Anywhere(), file, true,
                        [](DescriptorWriter& out) { return out.Write("new"); }),
            "");
  ::umask(mask);
  struct stat status {};
  ASSERT_EQ(::stat(file.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0644u);
}

// A sync that fails only for a folder: the file's own sync goes through.
int FolderSyncFails(int fd) {
  struct stat status {};
  if (::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
    errno = EIO;
    return -1;
  }
  return ::fsync(fd);
}

// The rename is made, so the new file is in place and the old one gone: the
// answer says so, and that a power cut may still lose it.
TEST(FileReplace, AFolderSyncThatFailsSaysTheFileIsInPlace) {
  const testing::TempFolder folder("fexos-replace");
  const fs::path file = folder.Root() / "shot.png";
  std::ofstream(file) << "old";
  const std::string why = WriteBeside(
      OutputFolder::Anywhere(), file, true, [](DescriptorWriter& out) { return out.Write("new"); },
      WriteCalls{SystemWriteCalls().write, FolderSyncFails, FolderSyncFails});
  EXPECT_EQ(why, "written, but its folder could not be synced: Input/output error");
  EXPECT_EQ(FileText(file), "new");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.Root()), {}), 1);
  EXPECT_EQ(WriteFailed("shot.png", why),
            "shot.png is written, but its folder could not be synced: Input/output error");
  EXPECT_EQ(WriteFailed("shot.png", "No space left on device"),
            "cannot write shot.png: No space left on device");
}

}  // namespace
}  // namespace fex
