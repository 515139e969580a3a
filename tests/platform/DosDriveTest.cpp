/*
 * Opens DOS paths on a drive backed by a real temporary folder, then checks the error, the bytes
 * read and what the host folder holds afterwards. The fixture builds the folder before each of its
 * tests and removes it after. Tests about path lookup and permissions go through Contents, which
 * opens, reads once and gives back both text and error; tests about handles, read positions and
 * created files use DosDrive and DosFile directly. The last two tests need no folder: they check
 * how errno values become errors and errors become texts.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/DosDrive.h"
#include "platform/FileErrorFromErrno.h"

namespace fex {
namespace {

namespace fs = std::filesystem;

// A drive D: folder holding dqb\fex\cursors\arrowcur.cur ("arrow"), removed afterwards.
class DosDriveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the folder's final name over the X's in place, so it needs a writable string,
    // and root can be set only after the call.
    std::string pattern = (fs::temp_directory_path() / "fexos-drive-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root = pattern;
    cursors = root / "dqb" / "fex" / "cursors";
    fs::create_directories(cursors);
    Write(cursors / "arrowcur.cur", "arrow");
  }
  void TearDown() override {
    std::error_code ignored;
    // A test may have taken the write permission from this folder, and an ordinary user could then
    // not delete what is in it, so the owner's rights come back before remove_all. The error_code
    // overloads keep a failed clean-up from throwing.
    fs::permissions(cursors, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(root, ignored);
  }
  static void Write(const fs::path& path, const std::string& bytes) {
    // The stream is a temporary, closed at the end of this statement, so the bytes are in the file
    // before the caller opens it.
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // Opens the DOS path and reads what it holds, or gives the error.
  std::string Contents(std::string_view dosPath, OpenMode mode, FileError& error) {
    DosDrive drive(root);
    DosFile file;
    error = drive.Open(dosPath, mode, file);
    if (error != FileError::None) {
      EXPECT_FALSE(file.IsOpen());
      return {};
    }
    // Larger than the files read through this helper, so a single read takes the whole content;
    // count then cuts off the unused tail.
    std::vector<uint8_t> bytes(128);
    std::size_t count = 0;
    // The read's result replaces the open's, so the caller sees one error for both steps and
    // cannot tell from it which one failed.
    error = file.Read(bytes, count);
    return std::string(bytes.begin(), bytes.begin() + static_cast<long>(count));
  }

  fs::path root;
  fs::path cursors;
};

struct PathCase {
  const char* dosPath;
  FileError error;
};

TEST_F(DosDriveTest, DosPathsResolveInsideTheFolderIgnoringCase) {
  // Either slash, any letter case and a missing slash after the drive letter are accepted. Another
  // drive, no drive, and empty, "." or ".." parts are refused, even where the host would find the
  // file: d:\dqb\..\dqb\fex\cursors\arrowcur.cur leads to the real one, yet PathNotFound is
  // expected.
  const PathCase cases[] = {
      {"d:\\dqb\\fex\\cursors\\arrowcur.cur", FileError::None},
      {"D:\\DQB\\FEX\\CURSORS\\ARROWCUR.CUR", FileError::None},
      {"d:\\Dqb\\fEx\\cursors\\ArrowCur.Cur", FileError::None},
      {"d:/dqb/fex/cursors/arrowcur.cur", FileError::None},
      {"d:dqb\\fex\\cursors\\arrowcur.cur", FileError::None},
      {"c:\\dqb\\fex\\cursors\\arrowcur.cur", FileError::PathNotFound},
      {"\\dqb\\fex\\cursors\\arrowcur.cur", FileError::PathNotFound},
      {"d:\\dqb\\missing\\arrowcur.cur", FileError::PathNotFound},
      {"d:\\dqb\\fex\\cursors\\arrowcur.cur\\x.cur", FileError::PathNotFound},
      {"d:\\dqb\\..\\dqb\\fex\\cursors\\arrowcur.cur", FileError::PathNotFound},
      {"d:\\dqb\\.\\fex\\cursors\\arrowcur.cur", FileError::PathNotFound},
      {"d:\\dqb\\\\fex\\cursors\\arrowcur.cur", FileError::PathNotFound},
      {"d:\\dqb\\fex\\cursors\\..", FileError::PathNotFound},
      {"d:\\", FileError::PathNotFound},
      {"", FileError::PathNotFound},
  };
  for (const PathCase& c : cases) {
    FileError error = FileError::None;
    const std::string got = Contents(c.dosPath, OpenMode::ReadOnly, error);
    EXPECT_EQ(error, c.error) << c.dosPath;
    if (c.error == FileError::None) {
      EXPECT_EQ(got, "arrow") << c.dosPath;
    }
  }
}

TEST_F(DosDriveTest, AnExactSpellingWinsOverOtherCases) {
  // The two names differ only in case, so the host file system must be case-sensitive; otherwise
  // the second write would replace the first.
  Write(cursors / "HAND.CUR", "upper");
  Write(cursors / "hand.cur", "lower");
  FileError error = FileError::None;
  EXPECT_EQ(Contents("d:\\dqb\\fex\\cursors\\HAND.CUR", OpenMode::ReadOnly, error), "upper");
  EXPECT_EQ(Contents("d:\\dqb\\fex\\cursors\\hand.cur", OpenMode::ReadOnly, error), "lower");
}

TEST_F(DosDriveTest, AMissingFileIsCreatedEmptyExceptForReading) {
  const struct {
    OpenMode mode;
    const char* name;
    FileError error;
  } cases[] = {{OpenMode::ReadWrite, "hand.cur", FileError::None},
               {OpenMode::WriteOnly, "hglass.cur", FileError::None},
               {OpenMode::ReadOnly, "arrowlr.cur", FileError::PathNotFound}};
  DosDrive drive(root);
  for (const auto& c : cases) {
    DosFile file;
    EXPECT_EQ(drive.Open(std::string("d:\\dqb\\fex\\cursors\\") + c.name, c.mode, file), c.error)
        << c.name;
    // The expected error also tells whether the file must exist afterwards: a successful open here
    // means the file was made, as none of the three names was there before.
    const bool created = c.error == FileError::None;
    EXPECT_EQ(fs::exists(cursors / c.name), created) << c.name;
    if (created) {
      EXPECT_EQ(fs::file_size(cursors / c.name), 0u) << c.name;
    }
  }
  // Creating needs the directory: none is made on the way.
  DosFile file;
  EXPECT_EQ(drive.Open("d:\\dqb\\fex\\pointers\\hand.cur", OpenMode::ReadWrite, file),
            FileError::PathNotFound);
  EXPECT_FALSE(fs::exists(root / "dqb" / "fex" / "pointers"));
}

TEST_F(DosDriveTest, ReadsStopAtTheEndOfTheFileAndContinueWhereTheyLeftOff) {
  // With a 64-byte buffer, 100 bytes come as 64, then 36, then 0. Reaching the end is no error:
  // the last read still gives None, and only the count of 0 shows it.
  Write(cursors / "long.cur", std::string(100, 'x'));
  DosDrive drive(root);
  DosFile file;
  ASSERT_EQ(drive.Open("d:\\dqb\\fex\\cursors\\long.cur", OpenMode::ReadWrite, file),
            FileError::None);
  std::array<uint8_t, 64> shape{};
  std::size_t count = 0;
  EXPECT_EQ(file.Read(shape, count), FileError::None);
  EXPECT_EQ(count, 64u);
  EXPECT_EQ(file.Read(shape, count), FileError::None);
  EXPECT_EQ(count, 36u);
  EXPECT_EQ(file.Read(shape, count), FileError::None);
  EXPECT_EQ(count, 0u);
}

TEST_F(DosDriveTest, ReadingAWriteOnlyHandleIsRefused) {
  DosDrive drive(root);
  DosFile file;
  ASSERT_EQ(drive.Open("d:\\dqb\\fex\\cursors\\arrowcur.cur", OpenMode::WriteOnly, file),
            FileError::None);
  std::array<uint8_t, 64> shape{};
  // Starts at a value no read into 64 bytes could give, so the 0 below proves that a refused read
  // sets the count too.
  std::size_t count = 99;
  EXPECT_EQ(file.Read(shape, count), FileError::PermissionDenied);
  EXPECT_EQ(count, 0u);
}

TEST_F(DosDriveTest, ADirectoryBearingTheNameIsAnAccessError) {
  fs::create_directory(cursors / "hand.cur");
  FileError error = FileError::None;
  // POSIX refuses to open a directory for writing, so here the error comes from the open itself.
  Contents("d:\\dqb\\fex\\cursors\\hand.cur", OpenMode::ReadWrite, error);
  EXPECT_EQ(error, FileError::AccessError);
  Contents("d:\\dqb\\fex\\cursors\\hand.cur", OpenMode::ReadOnly, error);  // opens, read fails
  EXPECT_EQ(error, FileError::AccessError);
}

TEST_F(DosDriveTest, PermissionBitsRefuseWritingButNotReading) {
  if (geteuid() == 0) {
    GTEST_SKIP() << "permission bits do not bind root";
  }
  // Replaces all the file's permissions, leaving just the owner's right to read.
  fs::permissions(cursors / "arrowcur.cur", fs::perms::owner_read);
  FileError error = FileError::None;
  Contents("d:\\dqb\\fex\\cursors\\arrowcur.cur", OpenMode::ReadWrite, error);
  EXPECT_EQ(error, FileError::PermissionDenied);
  Contents("d:\\dqb\\fex\\cursors\\arrowcur.cur", OpenMode::WriteOnly, error);
  EXPECT_EQ(error, FileError::PermissionDenied);
  EXPECT_EQ(Contents("d:\\dqb\\fex\\cursors\\arrowcur.cur", OpenMode::ReadOnly, error), "arrow");
  // The error variable still held PermissionDenied from the call before, so this also shows that
  // success resets it.
  EXPECT_EQ(error, FileError::None);
  // A missing file in a directory that may not be written cannot be created.
  fs::permissions(cursors, fs::perms::owner_read | fs::perms::owner_exec);
  // The folder can still be listed and entered, so the lookup works and finds hand.cur missing;
  // what fails is the creation.
  Contents("d:\\dqb\\fex\\cursors\\hand.cur", OpenMode::ReadWrite, error);
  EXPECT_EQ(error, FileError::PermissionDenied);
}

TEST_F(DosDriveTest, HandlesCloseOnceAndMoveTheirOwnership) {
  DosDrive drive(root);
  DosFile first;
  ASSERT_EQ(drive.Open("d:\\dqb\\fex\\cursors\\arrowcur.cur", OpenMode::ReadOnly, first),
            FileError::None);
  DosFile second(std::move(first));
  // Reading the moved-from handle is intended: it must have given up the file, or both handles
  // would close the same one.
  EXPECT_FALSE(first.IsOpen());
  EXPECT_TRUE(second.IsOpen());
  second.Close();
  // Closing a closed handle must do nothing.
  second.Close();
  EXPECT_FALSE(second.IsOpen());
  std::array<uint8_t, 4> bytes{};
  std::size_t count = 0;
  // A closed handle gives AccessError, unlike the PermissionDenied of an open write-only one.
  EXPECT_EQ(second.Read(bytes, count), FileError::AccessError);
}

TEST(FileErrorFromErrno, HostErrorsReadAsTheDosErrors) {
  // EBADF counts as PermissionDenied because POSIX read reports it for a descriptor not open for
  // reading, the case of a write-only handle. ENOSPC and EDQUOT, a full disk or quota, become
  // TooManyFiles, while EMFILE and ENFILE, too many open files, become AccessError.
  const struct {
    int error;
    FileError expected;
  } cases[] = {
      {ENOENT, FileError::PathNotFound},      {ENOTDIR, FileError::PathNotFound},
      {ENOSPC, FileError::TooManyFiles},      {EDQUOT, FileError::TooManyFiles},
      {EACCES, FileError::PermissionDenied},  {EPERM, FileError::PermissionDenied},
      {ETXTBSY, FileError::PermissionDenied}, {EBADF, FileError::PermissionDenied},
      {EISDIR, FileError::AccessError},       {EROFS, FileError::AccessError},
      {EMFILE, FileError::AccessError},       {ENFILE, FileError::AccessError},
      {EIO, FileError::AccessError},          {ELOOP, FileError::AccessError},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FileErrorFromErrno(c.error), c.expected) << "errno " << c.error;
  }
}

TEST(FileErrorMessage, TheShellsFourTexts) {
  EXPECT_EQ(FileErrorMessage(FileError::PathNotFound), "Path not found");
  EXPECT_EQ(FileErrorMessage(FileError::TooManyFiles), "Too many files");
  EXPECT_EQ(FileErrorMessage(FileError::PermissionDenied), "Permission denied");
  EXPECT_EQ(FileErrorMessage(FileError::AccessError), "Path/File access error");
}

}  // namespace
}  // namespace fex
