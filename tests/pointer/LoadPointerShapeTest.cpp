#include "pointer/LoadPointerShape.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "tests/pointer/TempDrive.h"

namespace fex {
namespace {

using testing::CountingBytes;
using testing::TempDrive;

constexpr std::string_view kArrowPath = "d:\\dqb\\fex\\cursors\\arrowcur.cur";

std::vector<uint8_t> Bytes(const PointerShape& shape) {
  return {shape.begin(), shape.end()};
}

// A shape full of leftovers, so bytes the load fails to write show up.
PointerShape Stale() {
  PointerShape shape;
  shape.fill(0xAA);
  return shape;
}

TEST(PointerFilePath, JoinsDataDirectorySubdirectoryAndFileName) {
  EXPECT_EQ(PointerFilePath(POINTER_ARROW), "d:\\dqb\\fex\\cursors\\arrowcur.cur");
  EXPECT_EQ(PointerFilePath(POINTER_HAND), "d:\\dqb\\fex\\cursors\\hand.cur");
}

TEST(LoadPointerShape, TakesTheFirst64BytesAndZerosWhereTheFileEnds) {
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
    EXPECT_FALSE(std::filesystem::is_regular_file(temp.Cursors() / "arrowcur.cur")) << c.what;
  }
}

TEST(LoadPointerShape, ReadsAReadOnlyFileAndLeavesItAsItWas) {
  TempDrive temp(TempDrive::Contents::Empty);
  const auto file = temp.Cursors() / "arrowcur.cur";
  temp.Write(file, CountingBytes(64));
  std::filesystem::permissions(file, std::filesystem::perms::owner_read |
                                         std::filesystem::perms::group_read |
                                         std::filesystem::perms::others_read);
  DosDrive drive(temp.Root());
  PointerShape shape = Stale();

  EXPECT_EQ(LoadPointerShape(drive, shape, kArrowPath), FileError::None);
  EXPECT_EQ(Bytes(shape), CountingBytes(64));
  EXPECT_EQ(TempDrive::Read(file), CountingBytes(64));
  EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                std::filesystem::perms::others_read);
}

TEST(LoadPointerShape, AnUnreadableFileIsPermissionDenied) {
  if (geteuid() == 0) {
    GTEST_SKIP() << "running as root: permission bits do not stop root from reading";
  }
  TempDrive temp(TempDrive::Contents::Empty);
  const auto file = temp.Cursors() / "arrowcur.cur";
  temp.Write(file, CountingBytes(64));
  std::filesystem::permissions(file, std::filesystem::perms::none);
  DosDrive drive(temp.Root());
  PointerShape shape{};

  EXPECT_EQ(LoadPointerShape(drive, shape, kArrowPath), FileError::PermissionDenied);
}

}  // namespace
}  // namespace fex
