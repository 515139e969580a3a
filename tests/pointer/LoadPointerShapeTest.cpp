/*
 * Loads 64-byte pointer shapes from a temporary drive and checks the shape's bytes, the error
 * returned, and whether the host file was created or left alone. Each load test lays out the host
 * folder through TempDrive, puts a DosDrive on its root and compares the result with
 * CountingBytes, whose distinct values reveal shifted or missing bytes. Permission cases run the
 * load as an ordinary user; the read-only medium comes from an open function handed to the drive.
 */
#include "pointer/LoadPointerShape.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "tests/pointer/TempDrive.h"
#include "tests/support/ReadOnlyMedium.h"
#include "tests/support/Unprivileged.h"

namespace fex {
namespace {

using testing::CountingBytes;
using testing::ExpectAsOrdinaryUser;
using testing::OpenOnReadOnlyMedium;
using testing::TempDrive;

// Names the same file as temp.Cursors() / "arrowcur.cur" on the host side, so the two must change
// together.
constexpr std::string_view kArrowPath = "d:\\dqb\\fex\\cursors\\arrowcur.cur";

std::vector<uint8_t> Bytes(const PointerShape& shape) {
  return {shape.begin(), shape.end()};
}

// A shape full of leftovers, so bytes the load fails to write show up.
PointerShape Stale() {
  PointerShape shape;
  // Neither 0 nor a value CountingBytes gives in these tests, so an untouched byte cannot pass for
  // a loaded or a zeroed one.
  shape.fill(0xAA);
  return shape;
}

TEST(PointerFilePath, JoinsDataDirectorySubdirectoryAndFileName) {
  EXPECT_EQ(PointerFilePath(POINTER_ARROW), "d:\\dqb\\fex\\cursors\\arrowcur.cur");
  EXPECT_EQ(PointerFilePath(POINTER_HAND), "d:\\dqb\\fex\\cursors\\hand.cur");
}

TEST(LoadPointerShape, TakesTheFirst64BytesAndZerosWhereTheFileEnds) {
  // The sizes sit on both sides of 64. A 10-byte file gives 1 to 10 and then 54 zeros; a 100-byte
  // file gives 1 to 64 and the rest is ignored.
  const struct {
    int fileBytes;
    int copied;  // bytes 1..copied arrive, the rest of the shape is 0
  } cases[] = {{64, 64}, {10, 10}, {100, 64}, {0, 0}, {63, 63}, {65, 64}};
  for (const auto& c : cases) {
    TempDrive temp(TempDrive::Contents::Empty);
    temp.Write(temp.Cursors() / "arrowcur.cur", CountingBytes(c.fileBytes));
    DosDrive drive(temp.Root());
    PointerShape shape = Stale();

    EXPECT_EQ(LoadPointerShape(drive, shape, kArrowPath), FileError::None) << c.fileBytes;
    std::vector<uint8_t> expected = CountingBytes(c.copied);
    expected.resize(64, 0);
    EXPECT_EQ(Bytes(shape), expected) << c.fileBytes << "-byte file";
    // Loading may create a file, so this makes sure that an existing one is neither cut nor padded
    // to 64 bytes.
    EXPECT_EQ(TempDrive::Read(temp.Cursors() / "arrowcur.cur"), CountingBytes(c.fileBytes))
        << "the file must not change";
  }
}

TEST(LoadPointerShape, CreatesAMissingFileEmptyWhenItsFolderExists) {
  TempDrive temp(TempDrive::Contents::Empty);
  std::filesystem::create_directories(temp.Cursors());
  DosDrive drive(temp.Root());
  PointerShape shape = Stale();

  EXPECT_EQ(LoadPointerShape(drive, shape, kArrowPath), FileError::None);
  EXPECT_EQ(Bytes(shape), std::vector<uint8_t>(64, 0));
  // An assertion that ends the test, because file_size throws when the file is missing.
  ASSERT_TRUE(std::filesystem::is_regular_file(temp.Cursors() / "arrowcur.cur"));
  EXPECT_EQ(std::filesystem::file_size(temp.Cursors() / "arrowcur.cur"), 0u);
}

TEST(LoadPointerShape, ReportsWhatStopsTheOpen) {
  const struct {
    const char* what;
    void (*arrange)(const TempDrive&);
    FileError error;
  } cases[] = {
      {"no cursors folder",
       [](const TempDrive& t) { std::filesystem::create_directories(t.Root() / "dqb" / "fex"); },
       FileError::PathNotFound},
      {"no data folder", [](const TempDrive&) {}, FileError::PathNotFound},
      {"a folder bearing the file's name",
       [](const TempDrive& t) {
         // Makes the parent folders too, so the only obstacle is that the last name is a folder.
         std::filesystem::create_directories(t.Cursors() / "arrowcur.cur");
       },
       FileError::AccessError},
  };
  for (const auto& c : cases) {
    TempDrive temp(TempDrive::Contents::Empty);
    c.arrange(temp);
    DosDrive drive(temp.Root());
    PointerShape shape{};
    EXPECT_EQ(LoadPointerShape(drive, shape, kArrowPath), c.error) << c.what;
    // Asks for a regular file rather than for existence, since in the last case a folder rightly
    // has that name.
    EXPECT_FALSE(std::filesystem::is_regular_file(temp.Cursors() / "arrowcur.cur")) << c.what;
  }
}

TEST(LoadPointerShape, ReadsAReadOnlyFileAndLeavesItAsItWas) {
  TempDrive temp(TempDrive::Contents::Empty);
  const auto file = temp.Cursors() / "arrowcur.cur";
  temp.Write(file, CountingBytes(64));
  temp.LetAnyUserRead();
  const auto readOnly = std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                        std::filesystem::perms::others_read;
  // Must follow LetAnyUserRead, which gives the owner write permission on every file again.
  std::filesystem::permissions(file, readOnly);
  DosDrive drive(temp.Root());

  // Permission bits do not bind root, so the load has to run as an ordinary user for the read-only
  // file to matter.
  ExpectAsOrdinaryUser([&] {
    PointerShape shape = Stale();
    return LoadPointerShape(drive, shape, kArrowPath) == FileError::None &&
           Bytes(shape) == CountingBytes(64);
  });
  EXPECT_EQ(TempDrive::Read(file), CountingBytes(64));
  // The mask keeps the read, write and execute bits, which must be exactly those set above.
  EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all, readOnly);
}

TEST(LoadPointerShape, ReportsWhatPermissionsStopForAnOrdinaryUser) {
  using std::filesystem::perms;
  const struct {
    const char* what;
    bool fileThere;
    perms file;  // for the file, when there
    perms folder;
    // For the missing file the load reports AccessError, whereas a plain ReadWrite open of the
    // drive in such a folder is expected to give PermissionDenied.
    FileError error;
  } cases[] = {
      {"an unreadable file", true, perms::none, perms::all, FileError::PermissionDenied},
      {"a file that may be written but not read", true,
       perms::owner_write | perms::group_write | perms::others_write, perms::all,
       FileError::PermissionDenied},
      {"a missing file in a folder that may not be written", false, perms::none,
       perms::owner_read | perms::owner_exec | perms::group_read | perms::group_exec |
           perms::others_read | perms::others_exec,
       FileError::AccessError},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDrive temp(TempDrive::Contents::Empty);
    const auto file = temp.Cursors() / "arrowcur.cur";
    // Written even for the missing-file case, because Write also creates the folders; the file is
    // then removed again.
    temp.Write(file, CountingBytes(64));
    temp.LetAnyUserRead();
    if (c.fileThere) {
      std::filesystem::permissions(file, c.file);
    } else {
      std::filesystem::remove(file);
    }
    // Comes last: once the folder is closed to writing, an ordinary user could no longer remove
    // the file from it.
    std::filesystem::permissions(temp.Cursors(), c.folder);
    DosDrive drive(temp.Root());

    ExpectAsOrdinaryUser([&] {
      PointerShape shape{};
      return LoadPointerShape(drive, shape, kArrowPath) == c.error;
    });
    // The load must neither create the missing file nor remove the one it could not read.
    EXPECT_EQ(std::filesystem::exists(file), c.fileThere);
  }
}

TEST(LoadPointerShape, OnAReadOnlyMediumReadsAFileButCannotCreateOne) {
  const struct {
    const char* what;
    bool fileThere;
    FileError error;
  } cases[] = {
      {"an existing file", true, FileError::None},
      {"a missing file", false, FileError::AccessError},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDrive temp(TempDrive::Contents::Empty);
    std::filesystem::create_directories(temp.Cursors());
    if (c.fileThere) {
      temp.Write(temp.Cursors() / "arrowcur.cur", CountingBytes(64));
    }
    // The host folder itself stays writable; the function passed here makes the drive behave as if
    // its medium were read-only.
    DosDrive drive(temp.Root(), OpenOnReadOnlyMedium);
    PointerShape shape = Stale();

    EXPECT_EQ(LoadPointerShape(drive, shape, kArrowPath), c.error);
    // The shape is compared only after a successful load; its content after a failure is left
    // open.
    if (c.fileThere) {
      EXPECT_EQ(Bytes(shape), CountingBytes(64));
    }
    EXPECT_EQ(std::filesystem::exists(temp.Cursors() / "arrowcur.cur"), c.fileThere);
  }
}

}  // namespace
}  // namespace fex
