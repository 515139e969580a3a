/*
 * Checks how DOS paths on drive D: reach real files in a temporary host folder, and which DOS
 * error a host failure turns into. The fixture builds the folder anew for each test; some tests go
 * through Contents for open, read and error together, others hold a DosDrive and DosFile
 * themselves to look at the handle's state. A derived fixture adds a sibling folder, so that an
 * escape through a link shows up there as a new or changed file. Where a host failure is hard to
 * stage, the drive is given a substitute open function. The last tests check the error tables
 * without a drive.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "pc/DosDrive.h"
#include "pc/FileError.h"
#include "pc/OpenBeneath.h"
#include "tests/support/ReadOnlyMedium.h"
#include "tests/support/TempFolder.h"
#include "tests/support/Unprivileged.h"

namespace fex {
namespace {

namespace fs = std::filesystem;
using testing::ExpectAsOrdinaryUser;

// A drive D: folder holding dqb\fex\cursors\arrowcur.cur ("arrow"), removed afterwards.
class DosDriveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // emplace makes a new folder, so a test may call TearDown and SetUp again midway to start from
    // a clean drive.
    root = temp.emplace("fexos-drive").Root();
    cursors = root / "dqb" / "fex" / "cursors";
    fs::create_directories(cursors);
    Write(cursors / "arrowcur.cur", "arrow");
  }
  void TearDown() override { temp.reset(); }
  static void Write(const fs::path& path, const std::string& bytes) {
    // The stream is a temporary, closed at the end of this statement, so the bytes are in the file
    // before the caller goes on. An existing file is truncated first.
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // Opens the DOS path and reads what it holds, or gives the error.
  std::string Contents(std::string_view dosPath, OpenMode mode, FileError& error) {
    // A new drive for each call, so nothing a drive keeps from an earlier open can affect this
    // one.
    DosDrive drive(root);
    DosFile file;
    error = drive.Open(dosPath, mode, file);
    if (error != FileError::None) {
      // A failed open must leave the handle closed; the caller gets an empty string and the error.
      EXPECT_FALSE(file.IsOpen());
      return {};
    }
    // Room for the short files written here; a file of more than 128 bytes would come back cut
    // off.
    std::vector<uint8_t> bytes(128);
    std::size_t count = 0;
    // The read's result replaces the open's, so the caller sees None when both succeeded and
    // cannot tell which of the two failed.
    error = file.Read(bytes, count);
    return std::string(bytes.begin(), bytes.begin() + static_cast<long>(count));
  }

  // Optional so that SetUp and TearDown decide when the folder is made and removed, not the
  // fixture's constructor and destructor.
  std::optional<testing::TempFolder> temp;
  fs::path root;
  fs::path cursors;
};

struct PathCase {
  const char* dosPath;
  FileError error;
};

TEST_F(DosDriveTest, DosPathsResolveInsideTheFolderIgnoringCase) {
  // The drive letter is required, but the separator after it is not, and either slash will do.
  // Dot, dot-dot and empty components are refused even where the host would resolve them:
  // d:\dqb\..\dqb\fex\cursors\arrowcur.cur would name an existing file, yet gives PathNotFound. So
  // does a file used as a folder, as in arrowcur.cur\x.cur.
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
    // The contents mean something only after a successful read; on an error Contents has nothing
    // to show.
    if (c.error == FileError::None) {
      EXPECT_EQ(got, "arrow") << c.dosPath;
    }
  }
}

TEST_F(DosDriveTest, AnExactSpellingWinsOverOtherCases) {
  // The two names differ in case alone, so this needs a host file system that tells cases apart.
  // On one that does not, the second write would replace the first.
  Write(cursors / "HAND.CUR", "upper");
  Write(cursors / "hand.cur", "lower");
  FileError error = FileError::None;
  EXPECT_EQ(Contents("d:\\dqb\\fex\\cursors\\HAND.CUR", OpenMode::ReadOnly, error), "upper");
  EXPECT_EQ(Contents("d:\\dqb\\fex\\cursors\\hand.cur", OpenMode::ReadOnly, error), "lower");
}

TEST_F(DosDriveTest, AMissingFileIsCreatedEmptyExceptForReading) {
  // Reading a missing file gives AccessError rather than PathNotFound, because the folders leading
  // to it are all there and the file alone is missing.
  const struct {
    OpenMode mode;
    const char* name;
    FileError error;
  } cases[] = {{OpenMode::ReadWrite, "hand.cur", FileError::None},
               {OpenMode::WriteOnly, "hglass.cur", FileError::None},
               {OpenMode::ReadOnly, "arrowlr.cur", FileError::AccessError}};
  DosDrive drive(root);
  for (const auto& c : cases) {
    DosFile file;
    EXPECT_EQ(drive.Open(std::string("d:\\dqb\\fex\\cursors\\") + c.name, c.mode, file), c.error)
        << c.name;
    const bool created = c.error == FileError::None;
    EXPECT_EQ(fs::exists(cursors / c.name), created) << c.name;
    if (created) {
      // The open itself makes the file; nothing is written through the handle, so its size must be
      // 0.
      EXPECT_EQ(fs::file_size(cursors / c.name), 0u) << c.name;
    }
  }
  // Creating needs the directory: none is made on the way.
  DosFile file;
  // Here a folder is missing, not the file, so even a mode that creates files gets PathNotFound.
  EXPECT_EQ(drive.Open("d:\\dqb\\fex\\pointers\\hand.cur", OpenMode::ReadWrite, file),
            FileError::PathNotFound);
  EXPECT_FALSE(fs::exists(root / "dqb" / "fex" / "pointers"));
}

TEST_F(DosDriveTest, ReadsStopAtTheEndOfTheFileAndContinueWhereTheyLeftOff) {
  Write(cursors / "long.cur", std::string(100, 'x'));
  DosDrive drive(root);
  DosFile file;
  ASSERT_EQ(drive.Open("d:\\dqb\\fex\\cursors\\long.cur", OpenMode::ReadWrite, file),
            FileError::None);
  // A 64-byte buffer against a 100-byte file: the first read fills it, the second gets the
  // remaining 36, and the third finds the end. The end of the file is no error, just a count of 0
  // with None.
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
  // Starts at a value no read here could give, so that the 0 checked below must have been stored
  // by the refused Read.
  std::size_t count = 99;
  EXPECT_EQ(file.Read(shape, count), FileError::PermissionDenied);
  EXPECT_EQ(count, 0u);
}

TEST_F(DosDriveTest, ADirectoryBearingTheNameIsAnAccessError) {
  // The name is found but belongs to a folder, so the error is neither a missing path nor a
  // refused permission.
  fs::create_directory(cursors / "hand.cur");
  FileError error = FileError::None;
  Contents("d:\\dqb\\fex\\cursors\\hand.cur", OpenMode::ReadWrite, error);
  EXPECT_EQ(error, FileError::AccessError);
  Contents("d:\\dqb\\fex\\cursors\\hand.cur", OpenMode::ReadOnly, error);  // opens, read fails
  EXPECT_EQ(error, FileError::AccessError);
}

TEST_F(DosDriveTest, PermissionBitsRefuseWritingButNotReading) {
  using fs::perms;
  const perms readOnly = perms::owner_read | perms::group_read | perms::others_read;
  // The execute bits let a user look names up in the folder. Without them the lookup itself would
  // fail, and the cases could not show what a missing write bit does.
  const perms folderReadOnly =
      readOnly | perms::owner_exec | perms::group_exec | perms::others_exec;
  const struct {
    const char* name;
    // Set in each case, also in those that open hand.cur, where it has no bearing on the result.
    perms file;  // for arrowcur.cur
    perms folder;
    OpenMode mode;
    FileError error;
    const char* contents;
  } cases[] = {
      {"arrowcur.cur", readOnly, perms::all, OpenMode::ReadWrite, FileError::PermissionDenied, ""},
      {"arrowcur.cur", readOnly, perms::all, OpenMode::WriteOnly, FileError::PermissionDenied, ""},
      {"arrowcur.cur", readOnly, perms::all, OpenMode::ReadOnly, FileError::None, "arrow"},
      {"arrowcur.cur", perms::none, perms::all, OpenMode::ReadOnly, FileError::PermissionDenied,
       ""},
      // A missing file in a folder that may not be written cannot be created,
      // and reading it finds no file.
      {"hand.cur", readOnly, folderReadOnly, OpenMode::ReadWrite, FileError::PermissionDenied, ""},
      {"hand.cur", readOnly, folderReadOnly, OpenMode::WriteOnly, FileError::PermissionDenied, ""},
      {"hand.cur", readOnly, folderReadOnly, OpenMode::ReadOnly, FileError::AccessError, ""},
  };
  // Any user may reach the cursors folder; each case then sets its own bits.
  for (fs::path at = cursors; at != root.parent_path(); at = at.parent_path()) {
    // Runs from cursors up to and including root. The bits are added, not set, so the owner keeps
    // the right to write in these folders.
    fs::permissions(at, folderReadOnly, fs::perm_options::add);
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(static_cast<int>(c.mode)));
    fs::permissions(cursors, c.folder);
    // Changing a file's bits takes search permission on its folder, not write permission, so this
    // works even after the folder has been made read-only.
    fs::permissions(cursors / "arrowcur.cur", c.file);
    // Permission bits do not hold back the superuser, so the open has to run as an ordinary user
    // or the refusals would not occur when the tests run as root. Error and contents are folded
    // into one bool for the helper to check.
    ExpectAsOrdinaryUser([&] {
      FileError error = FileError::None;
      const std::string got =
          Contents(std::string("d:\\dqb\\fex\\cursors\\") + c.name, c.mode, error);
      return error == c.error && got == c.contents;
    });
    // hand.cur is missing throughout: the cases that ask for it may not create it, and the others
    // never name it.
    EXPECT_FALSE(fs::exists(cursors / "hand.cur"));
  }
}

TEST_F(DosDriveTest, OnAReadOnlyMediumWritingIsRefusedAndCreatingFails) {
  // Both kinds of failure come from a medium that cannot be written, and whether the file exists
  // decides between them: writing arrowcur.cur is PermissionDenied, creating hand.cur is
  // AccessError.
  const struct {
    const char* name;
    OpenMode mode;
    FileError error;
  } cases[] = {
      {"arrowcur.cur", OpenMode::ReadWrite, FileError::PermissionDenied},
      {"arrowcur.cur", OpenMode::WriteOnly, FileError::PermissionDenied},
      {"arrowcur.cur", OpenMode::ReadOnly, FileError::None},
      {"hand.cur", OpenMode::ReadWrite, FileError::AccessError},
      {"hand.cur", OpenMode::WriteOnly, FileError::AccessError},
      {"hand.cur", OpenMode::ReadOnly, FileError::AccessError},
  };
  // The second argument replaces the function the drive opens host files with, so no read-only
  // file system has to be mounted.
  DosDrive drive(root, testing::OpenOnReadOnlyMedium);
  for (const auto& c : cases) {
    DosFile file;
    EXPECT_EQ(drive.Open(std::string("d:\\dqb\\fex\\cursors\\") + c.name, c.mode, file), c.error)
        << c.name << " mode " << static_cast<int>(c.mode);
    EXPECT_EQ(file.IsOpen(), c.error == FileError::None) << c.name;
  }
  EXPECT_FALSE(fs::exists(cursors / "hand.cur"));
}

TEST_F(DosDriveTest, HandlesCloseOnceAndMoveTheirOwnership) {
  DosDrive drive(root);
  DosFile first;
  ASSERT_EQ(drive.Open("d:\\dqb\\fex\\cursors\\arrowcur.cur", OpenMode::ReadOnly, first),
            FileError::None);
  // The descriptor moves to second. If first still held it, both would close it, and the later
  // close could hit an unrelated file that had been given the same number.
  DosFile second(std::move(first));
  EXPECT_FALSE(first.IsOpen());
  EXPECT_TRUE(second.IsOpen());
  second.Close();
  // A second Close must do nothing.
  second.Close();
  EXPECT_FALSE(second.IsOpen());
  std::array<uint8_t, 4> bytes{};
  std::size_t count = 0;
  // A closed handle reads as AccessError, unlike an open write-only one, which gives
  // PermissionDenied.
  EXPECT_EQ(second.Read(bytes, count), FileError::AccessError);
}

// A Unix socket bound at path, left in place when the descriptor closes.
void MakeSocket(const fs::path& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  // A failed ASSERT returns from this function alone, which is why it must return void; the caller
  // carries on.
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Strictly less, to leave room for the terminating zero. The copy below adds none, but the
  // address was zeroed above, so the byte after the path is already 0. A very long temporary path
  // fails here instead of being cut short.
  ASSERT_LT(path.string().size(), sizeof address.sun_path);
  path.string().copy(address.sun_path, sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ::close(fd);
}

// What stands in place of hand.cur, or of the cursors folder, in each case.
enum class BadFile {
  Fifo,
  Socket,
  Folder,
  DanglingLinkOut,
  LinkOutToFile,
  FolderLinkedOut,
  AbsoluteLinkClimbingOut,
  RelativeLinkClimbingOut,
};

// A drive beside a folder of its own that stands for the rest of the host,
// which nothing done on the drive may reach.
class DosDriveOutsideTest : public DosDriveTest {
 protected:
  void SetUp() override {
    // Comes first, because the outside folder's place and name are derived from root.
    DosDriveTest::SetUp();
    // A sibling of root, so a link that climbs one level above the drive can reach it.
    outside = root.parent_path() / (root.filename().string() + "-outside");
    fs::create_directory(outside);
    Write(outside / "victim", "outside");
  }
  void TearDown() override {
    // With an error code remove_all reports a failure without throwing, so the base TearDown still
    // runs.
    std::error_code ignored;
    fs::remove_all(outside, ignored);
    DosDriveTest::TearDown();
  }
  // Expects the drive as SetUp leaves it: hand.cur must not exist yet, or making the FIFO, socket
  // or link would fail.
  void Make(BadFile kind) {
    const fs::path hand = cursors / "hand.cur";
    switch (kind) {
      case BadFile::Fifo:
        ASSERT_EQ(::mkfifo(hand.c_str(), 0666), 0);
        break;
      case BadFile::Socket:
        MakeSocket(hand);
        break;
      case BadFile::Folder:
        fs::create_directory(hand);
        break;
      case BadFile::DanglingLinkOut:
        // The target does not exist. An open that followed the link while creating would make it,
        // and the outside folder would then hold a second name.
        fs::create_symlink(outside / "created", hand);
        break;
      case BadFile::LinkOutToFile:
        fs::create_symlink(outside / "victim", hand);
        break;
      case BadFile::FolderLinkedOut:
        // The real folder has to go first, since a link cannot be made over an existing name.
        // Afterwards a file created in cursors would land outside.
        fs::remove_all(cursors);
        fs::create_directory_symlink(outside, cursors);
        break;
      case BadFile::AbsoluteLinkClimbingOut:
        // Begins with the drive's own path, then leaves it.
        fs::create_symlink(root / "dqb" / ".." / ".." / outside.filename() / "victim", hand);
        break;
      case BadFile::RelativeLinkClimbingOut:
        // Counted from the cursors folder, the four steps up lead to fex, dqb, root and then
        // root's parent, where the outside folder lies.
        fs::create_symlink(fs::path("../../../..") / outside.filename() / "victim", hand);
        break;
    }
  }
  // The outside folder as it was made: the victim alone, unchanged.
  void ExpectOutsideUntouched() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(outside)) {
      names.push_back(entry.path().filename().string());
    }
    // Catches files created or removed outside; the contents below catch a victim that was
    // truncated or overwritten.
    EXPECT_EQ(names, std::vector<std::string>{"victim"});
    std::ifstream in(outside / "victim", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "outside");
  }

  fs::path outside;
};

TEST_F(DosDriveOutsideTest, WhatIsNoRegularFileInsideTheDriveFailsAtOnceAsAnAccessError) {
  const struct {
    BadFile kind;
    const char* name;
  } kinds[] = {
      {BadFile::Fifo, "FIFO"},
      {BadFile::Socket, "socket"},
      {BadFile::Folder, "folder"},
      {BadFile::DanglingLinkOut, "dangling link to a file outside"},
      {BadFile::LinkOutToFile, "link to a file outside"},
      {BadFile::FolderLinkedOut, "cursors folder linked outside"},
      {BadFile::AbsoluteLinkClimbingOut, "absolute link through the drive to outside"},
      {BadFile::RelativeLinkClimbingOut, "relative link climbing out"},
  };
  const OpenMode modes[] = {OpenMode::ReadWrite, OpenMode::WriteOnly, OpenMode::ReadOnly};
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.name);
    // Each kind needs a fresh drive: hand.cur is left over from the one before, and one kind
    // replaces the cursors folder itself.
    TearDown();
    SetUp();
    Make(k.kind);
    for (const OpenMode mode : modes) {
      SCOPED_TRACE(static_cast<int>(mode));
      // An open that waits (for a FIFO's other end) ends the test by the alarm.
      ::alarm(10);
      DosDrive drive(root);
      DosFile file;
      EXPECT_EQ(drive.Open("d:\\dqb\\fex\\cursors\\hand.cur", mode, file), FileError::AccessError);
      EXPECT_FALSE(file.IsOpen());
      ::alarm(0);
    }
    // Checked once after all three modes, as a file created or changed by one of them would still
    // show.
    ExpectOutsideUntouched();
  }
}

// Has the parameters a drive's open function takes, so that its address can be handed to DosDrive.
int OpenByWalk(int folder, const char* path, int flags) {
  return OpenBeneathByWalk(folder, path, flags);
}

// Relative links, and absolute ones that name a place inside the drive by its
// full path, as made with `ln -s "$PWD/..."`; also on a kernel without
// openat2, whose walk refuses every link it meets.
TEST_F(DosDriveOutsideTest, LinksThatStayInsideTheDriveAreFollowed) {
  fs::create_directory(root / "shared");
  Write(root / "shared" / "hand.cur", "hand");
  struct Case {
    const char* what;
    fs::path link;    // made in the cursors folder as hand.cur
    fs::path folder;  // made as dqb/pointers
  };
  // All of these lead to root/shared. The relative ones differ in depth: hand.cur lies three
  // folders below root and needs three steps up, pointers lies in dqb and needs one.
  const std::vector<Case> cases{
      {"relative", "../../../shared/hand.cur", "../shared"},
      {"absolute", root / "shared" / "hand.cur", root / "shared"},
      {"absolute, through a relative one", root / "dqb" / "pointers" / "hand.cur", "../shared"},
      {"absolute, with .. inside", root / "dqb" / ".." / "shared" / "hand.cur", root / "shared"},
  };
  for (const Case& c : cases) {
    // A null open leaves the drive to its usual one. The walk answers ELOOP for a link, so success
    // with it shows that the drive does not depend on its open function to follow links.
    for (const DosDrive::HostOpen open : {DosDrive::HostOpen{nullptr}, &OpenByWalk}) {
      SCOPED_TRACE(std::string(c.what) + (open == nullptr ? "" : ", by the walk"));
      // Removes the link, not what it points to, and is no error on the first round, when neither
      // link exists yet.
      fs::remove(cursors / "hand.cur");
      fs::remove(root / "dqb" / "pointers");
      fs::create_symlink(c.link, cursors / "hand.cur");
      fs::create_directory_symlink(c.folder, root / "dqb" / "pointers");
      DosDrive drive(root, open);
      // The second path goes through the linked folder and spells the name in another case, so
      // ignoring case must also work behind a link.
      for (const char* path : {"d:\\dqb\\fex\\cursors\\hand.cur", "d:\\dqb\\pointers\\HAND.CUR"}) {
        DosFile file;
        ASSERT_EQ(drive.Open(path, OpenMode::ReadWrite, file), FileError::None) << path;
        std::array<uint8_t, 8> bytes{};
        std::size_t count = 0;
        ASSERT_EQ(file.Read(bytes, count), FileError::None);
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(count)),
                  "hand")
            << path;
      }
    }
  }
  // A dangling link inside, relative or absolute, creates its file inside.
  FileError error = FileError::None;
  // Neither target exists, so opening for ReadWrite has to create the file where the link points,
  // not replace the link.
  fs::create_symlink("../../../shared/new.cur", cursors / "new.cur");
  fs::create_symlink(root / "shared" / "other.cur", cursors / "other.cur");
  EXPECT_EQ(Contents("d:\\dqb\\fex\\cursors\\new.cur", OpenMode::ReadWrite, error), "");
  EXPECT_EQ(error, FileError::None);
  EXPECT_EQ(Contents("d:\\dqb\\fex\\cursors\\other.cur", OpenMode::ReadWrite, error), "");
  EXPECT_EQ(error, FileError::None);
  EXPECT_TRUE(fs::is_regular_file(root / "shared" / "new.cur"));
  EXPECT_TRUE(fs::is_regular_file(root / "shared" / "other.cur"));
  // A loop of links is refused, not followed for ever.
  fs::create_symlink(root / "dqb" / "fex" / "cursors" / "b.cur", cursors / "a.cur");
  // a.cur leads to b.cur by an absolute link and b.cur back to a.cur by a relative one, so both
  // ways of following links meet the loop.
  fs::create_symlink("a.cur", cursors / "b.cur");
  EXPECT_EQ(Contents("d:\\dqb\\fex\\cursors\\a.cur", OpenMode::ReadOnly, error), "");
  EXPECT_EQ(error, FileError::AccessError);
  ExpectOutsideUntouched();
}

// A rename elsewhere during the lookup of a path with ".." makes the kernel ask
// for a retry; the open must still succeed.
TEST_F(DosDriveOutsideTest, AnInsideLinkOpensWhileFilesAreRenamedElsewhere) {
  fs::create_directory(root / "shared");
  Write(root / "shared" / "hand.cur", "hand");
  fs::create_symlink("../../../shared/hand.cur", cursors / "hand.cur");
  // The renamed file lies outside the folder being searched: it has nothing to do with the path,
  // yet can still disturb its lookup.
  Write(outside / "a", "");
  std::atomic<bool> stop = false;
  std::atomic<long> renames = 0;
  std::thread renamer([&] {
    const fs::path a = outside / "a";
    const fs::path b = outside / "b";
    while (!stop) {
      ::rename(a.c_str(), b.c_str());
      ::rename(b.c_str(), a.c_str());
      ++renames;
    }
  });
  // Waits for the first rename, so that the opens below do not run before the other thread has
  // started.
  while (renames == 0) {
    std::this_thread::yield();
  }
  const int folder = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(folder, 0);
  int failures = 0;
  int lastError = 0;
  // One open would seldom coincide with a rename; many make it likely that some do.
  for (int i = 0; i < 20000; ++i) {
    const int fd = OpenBeneath(folder, "dqb/fex/cursors/hand.cur", O_RDONLY);
    if (fd < 0) {
      ++failures;
      // Kept at once, before a later call can change errno.
      lastError = errno;
    } else {
      ::close(fd);
    }
  }
  // Must come before the join, which would otherwise wait for ever on the renaming loop.
  stop = true;
  renamer.join();
  ::close(folder);
  EXPECT_EQ(failures, 0) << "last errno " << lastError;
}

// The walk for kernels without openat2 keeps to the folder by refusing every
// link; the rest opens as openat2 would.
TEST_F(DosDriveOutsideTest, TheWalkWithoutOpenat2RefusesEveryLink) {
  fs::create_symlink(outside / "victim", cursors / "out.cur");
  fs::create_symlink("arrowcur.cur", cursors / "in.cur");
  fs::create_directory_symlink(outside, root / "dqb" / "away");
  // in.cur points to a file beside it and is still refused, because the walk does not ask where a
  // link leads. A dot-dot or absolute path gives EXDEV, even where the dot-dot would come back
  // inside.
  const struct {
    const char* path;
    int error;  // 0: opens
  } cases[] = {
      {"dqb/fex/cursors/arrowcur.cur", 0},
      {"dqb/fex/cursors/out.cur", ELOOP},
      {"dqb/fex/cursors/in.cur", ELOOP},
      {"dqb/away/victim", ELOOP},
      {"dqb/../dqb/fex/cursors/arrowcur.cur", EXDEV},
      {"/etc/passwd", EXDEV},
      {"dqb/fex/cursors/arrowcur.cur/x", ENOTDIR},
      {"dqb/missing/x", ENOENT},
  };
  const int folder = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(folder, 0);
  for (const auto& c : cases) {
    // Cleared so that a failure which set no errno could not pass on a value left by the case
    // before.
    errno = 0;
    const int fd = OpenBeneathByWalk(folder, c.path, O_RDONLY);
    // errno has a meaning only after a failure, so a successful open counts as 0.
    EXPECT_EQ(fd >= 0 ? 0 : errno, c.error) << c.path;
    if (fd >= 0) {
      ::close(fd);
    }
  }
  ::close(folder);
  ExpectOutsideUntouched();
}

// Out of descriptors, the DOS error names a path or an access; the drive
// keeps that it was the descriptors, for the program to say so.
TEST_F(DosDriveTest, KeepsThatAnOpenFailedForWantOfADescriptor) {
  const struct {
    DosDrive::HostOpen open;
    bool ranOut;
  } cases[] = {
      {[](int, const char*, int) {
         errno = EMFILE;
         return -1;
       },
       true},
      {[](int, const char*, int) {
         errno = ENFILE;
         return -1;
       },
       true},
      {[](int, const char*, int) {
         errno = EACCES;
         return -1;
       },
       false},
  };
  for (const auto& c : cases) {
    DosDrive drive(root, c.open);
    DosFile file;
    // Which DOS error comes back is left open here; the flag is what tells these failures apart.
    EXPECT_NE(drive.Open("d:\\dqb\\fex\\cursors\\arrowcur.cur", OpenMode::ReadOnly, file),
              FileError::None);
    EXPECT_EQ(drive.DescriptorsRanOut(), c.ranOut);
  }
  // A drive whose open succeeds must not report a shortage either.
  DosDrive fine(root);
  DosFile file;
  EXPECT_EQ(fine.Open("d:\\dqb\\fex\\cursors\\arrowcur.cur", OpenMode::ReadOnly, file),
            FileError::None);
  EXPECT_FALSE(fine.DescriptorsRanOut());
}

TEST(FileErrorFromErrno, HostErrorsReadAsTheDosErrors) {
  // Several host errors share one DOS error, so the host's reason cannot be recovered from it: a
  // full disk and an exhausted quota both read as TooManyFiles, and running out of descriptors is
  // a plain AccessError.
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

// Once every folder on the path is found, an open fails for the file alone.
TEST(FileErrorFromOpenErrno, TellsAnExistingFileFromAMissingOne) {
  // Differs from FileErrorFromErrno in two places. ENOENT is AccessError instead of PathNotFound,
  // and EROFS depends on the file: PermissionDenied when it exists, AccessError when it does not.
  // ENOTDIR stays PathNotFound.
  const struct {
    int error;
    bool fileExists;
    FileError expected;
  } cases[] = {
      // Writing an existing file on a read-only medium is refused; creating one fails.
      {EROFS, true, FileError::PermissionDenied},
      {EROFS, false, FileError::AccessError},
      // The file alone is missing: not a missing path.
      {ENOENT, false, FileError::AccessError},
      {ENOENT, true, FileError::AccessError},
      // The rest read as any host error does.
      {EACCES, true, FileError::PermissionDenied},
      {EACCES, false, FileError::PermissionDenied},
      {ENOSPC, false, FileError::TooManyFiles},
      {ENOTDIR, false, FileError::PathNotFound},
      {EISDIR, true, FileError::AccessError},
      {EMFILE, true, FileError::AccessError},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FileErrorFromOpenErrno(c.error, c.fileExists), c.expected)
        << "errno " << c.error << (c.fileExists ? ", file there" : ", file missing");
  }
}

TEST(FileErrorMessage, TheShellsFourTexts) {
  // The texts are compared exactly, capitals and slash included, so changing the wording in
  // FileErrorMessage means changing it here too.
  EXPECT_EQ(FileErrorMessage(FileError::PathNotFound), "Path not found");
  EXPECT_EQ(FileErrorMessage(FileError::TooManyFiles), "Too many files");
  EXPECT_EQ(FileErrorMessage(FileError::PermissionDenied), "Permission denied");
  EXPECT_EQ(FileErrorMessage(FileError::AccessError), "Path/File access error");
}

}  // namespace
}  // namespace fex
