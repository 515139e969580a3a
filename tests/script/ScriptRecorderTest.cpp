// The recording's text: what each pass's input becomes, and what a flush
// leaves in the file.

#include "script/ScriptRecorder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pc/DescriptorWriter.h"
#include "script/ReplayScript.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/FileText.h"
#include "tests/support/TempFolder.h"

namespace fex {
namespace {

namespace fs = std::filesystem;

class Recorder : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    file_ = fs::temp_directory_path() / (std::string("fexos-recorder-") + info->name() + "-" +
                                         std::to_string(getpid()) + ".replay");
  }
  void TearDown() override { fs::remove(file_); }

  std::unique_ptr<ScriptRecorder> Create() {
    std::string why;
    auto recorder = ScriptRecorder::Create(file_, "made by a test", why);
    EXPECT_NE(recorder, nullptr) << why;
    return recorder;
  }

  fs::path file_;
};

TEST_F(Recorder, WritesEachPassesInputInTheScriptsCommands) {
  struct Pass {
    int x, y;
    bool left;
    std::vector<std::string> keys;
  };
  const std::vector<Pass> passes{
      {160, 100, false, {"\t"}},  // the first pass names the pointer
      {160, 100, false, {}},
      {160, 100, false, {}},
      {100, 40, false, {}},
      {100, 40, true, {}},
      {110, 45, true, {"a", " ", "#"}},
      {110, 45, false, {std::string{'\0', '\x3b'}, "\x1b"}},
  };
  {
    auto recorder = Create();
    ASSERT_NE(recorder, nullptr);
    recorder->StartedUp(4321);
    for (std::size_t i = 0; i < passes.size(); ++i) {
      recorder->Pass(passes[i].x, passes[i].y, passes[i].left, passes[i].keys);
      if (i == 2) {
        recorder->Line("shot a.png");
      }
    }
    recorder->Line("state s.json");
  }
  EXPECT_EQ(FileText(file_),
            "# made by a test\n"
            "time 4321\n"
            "mouse 160 100\nkey tab\npass 3\n"
            "shot a.png\n"
            "mouse 100 40\npass\n"
            "down\npass\n"
            "mouse 110 45\nkey a\nkey space\nkey hash\npass\n"
            "up\nkey f1\nkey esc\npass\n"
            "state s.json\n");
  // And a replay reads every line of it.
  EXPECT_TRUE(ParseReplayScript(FileText(file_)).errors.empty());
}

TEST_F(Recorder, AFlushWritesUpToTheLastPass) {
  auto recorder = Create();
  ASSERT_NE(recorder, nullptr);
  // The comment line is in the file at once.
  EXPECT_EQ(FileText(file_), "# made by a test\n");
  recorder->StartedUp(7);
  for (int i = 0; i < 5; ++i) {
    recorder->Pass(10, 10, false, {});
  }
  ASSERT_TRUE(recorder->Flush());
  recorder->Pass(10, 10, false, {});
  recorder->Pass(20, 10, false, {});
  // What a run killed now leaves: the passes up to the flush, as a whole script.
  const std::string killed = FileText(file_);
  EXPECT_EQ(killed, "# made by a test\ntime 7\nmouse 10 10\npass 5\n");
  const ReplayScript script = ParseReplayScript(killed);
  EXPECT_TRUE(script.errors.empty());
  recorder.reset();
  EXPECT_EQ(FileText(file_), killed + "pass\nmouse 20 10\npass\n");
}

// A write cut short part way (a full disk, here a file size limit) would leave
// part of a line, which the replay refuses (`m`) or reads as another (`pass 25`
// cut to `pass 2`): the file is cut back to the last flush, and a flush that
// could write again later writes nothing, which would leave passes out in the
// middle.
TEST_F(Recorder, AFailedWriteIsCutBackToTheLastWholePassAndNothingFollows) {
  auto recorder = Create();
  ASSERT_NE(recorder, nullptr);
  recorder->StartedUp(7);
  for (int i = 0; i < 25; ++i) {
    recorder->Pass(10, 10, false, {});
  }
  ASSERT_TRUE(recorder->Flush());
  const std::string whole = FileText(file_);
  EXPECT_EQ(whole, "# made by a test\ntime 7\nmouse 10 10\npass 25\n");
  for (int i = 0; i < 30; ++i) {
    recorder->Pass(100 + i, 50, i % 2 == 0, {});
  }
  {
    // Room for part of the next line only.
    const testing::FileSizeLimit limit(whole.size() + 3);
    EXPECT_FALSE(recorder->Flush());
  }
  EXPECT_EQ(recorder->Why(), "File too large");
  EXPECT_TRUE(recorder->CutBack());
  EXPECT_EQ(recorder->PassesWritten(), 25);
  EXPECT_EQ(FileText(file_), whole);
  // The disk has room again; the passes since are lost, so nothing more is written.
  recorder->Pass(5, 5, false, {});
  EXPECT_FALSE(recorder->Flush());
  recorder.reset();
  EXPECT_EQ(FileText(file_), whole);
  EXPECT_TRUE(ParseReplayScript(whole).errors.empty());
}

// The bytes the writes took.
std::size_t bytesWritten = 0;
ssize_t CountedWrite(int fd, const void* bytes, std::size_t count) {
  const ssize_t wrote = ::write(fd, bytes, count);
  bytesWritten += wrote > 0 ? static_cast<std::size_t>(wrote) : 0;
  return wrote;
}

// A session's played lines at each flush, before its take-over: the file
// holds them after what was recorded, those of the flush before that are
// the same kept (to a line's end), the rest cut off and written again. The
// take-over's lines by Line then leave the file as if they had never been.
TEST_F(Recorder, PlayedLinesGoInPlaceOfThoseTheFlushBeforeWrote) {
  std::string why;
  auto recorder =
      ScriptRecorder::Create(file_, "made by a test", why, {CountedWrite, ::fsync, ::fdatasync});
  ASSERT_NE(recorder, nullptr) << why;
  recorder->StartedUp(7);
  const std::string head = "# made by a test\ntime 7\n";
  struct Case {
    const char* played;
    std::size_t written;  // by its flush
  };
  const Case cases[] = {
      {"mouse 1 1\npass 5\n", 7 + 17},            // with the time line
      {"mouse 1 1\npass 52\n", 8},                // played on: `pass 52` again, not the mouse
      {"mouse 1 1\npass 52\nkey a\npass\n", 11},  // only what follows
      {"mouse 1 1\npass 3\n", 7},                 // back: cut to the line's end
      {"mouse 1 1\npass 3\n", 0},                 // the same: nothing
      {"", 0},                                    // back to the start
      {"mouse 2 2\npass\n", 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.played);
    bytesWritten = 0;
    recorder->Played(c.played);
    ASSERT_TRUE(recorder->Flush());
    EXPECT_EQ(bytesWritten, c.written);
    EXPECT_EQ(FileText(file_), head + c.played);
  }
  // The take-over writes them as its own; the live passes follow.
  recorder->Played({});
  recorder->Line("mouse 2 2");
  recorder->Line("pass");
  recorder->Resume(false);
  recorder->Pass(4, 4, false, {});
  ASSERT_TRUE(recorder->Flush());
  recorder.reset();
  EXPECT_EQ(FileText(file_), head + "mouse 2 2\npass\nmouse 4 4\npass\n");

  // A write that fails while they are in the file cuts it back to the
  // lines the flush before wrote that stay: whole lines that replay.
  recorder = Create();
  ASSERT_NE(recorder, nullptr);
  recorder->Begin();  // the file of the run before emptied
  recorder->StartedUp(7);
  recorder->Played("mouse 1 1\npass 5\n");
  ASSERT_TRUE(recorder->Flush());
  recorder->Played("mouse 1 1\npass 52\n");
  {
    const testing::FileSizeLimit limit(head.size() + 10 + 3);
    EXPECT_FALSE(recorder->Flush());
  }
  EXPECT_TRUE(recorder->CutBack());
  EXPECT_EQ(FileText(file_), head + "mouse 1 1\n");
  recorder.reset();
  EXPECT_EQ(FileText(file_), head + "mouse 1 1\n");
}

TEST_F(Recorder, AnEarlierFileOfTheNameIsKeptUntilTheRunBegins) {
  const std::string earlier = "# an earlier recording\ntime 1\npass 70\n";
  for (const bool begun : {false, true}) {
    std::ofstream(file_, std::ios::binary) << earlier;
    {
      auto recorder = Create();
      ASSERT_NE(recorder, nullptr);
      EXPECT_EQ(FileText(file_), earlier);
      if (begun) {
        recorder->Begin();
        EXPECT_EQ(FileText(file_), "# made by a test\n");
        recorder->StartedUp(7);
        recorder->Pass(10, 10, false, {});
      }
    }
    EXPECT_EQ(FileText(file_), begun ? "# made by a test\ntime 7\nmouse 10 10\npass\n" : earlier)
        << (begun ? "begun" : "never begun");
  }
}

// The recording through writes that fail as a system makes them fail, each
// flush a second of passes: signals and 7-byte short writes leave the same
// file as none; a full disk or an I/O error at any write, or a sync that
// fails, leaves the file cut back to the last flush that was whole, a script
// that replays, and says how many passes it holds.
struct RecorderFaults {
  bool interrupt = false;  // every other write fails with EINTR first
  std::size_t most = 0;    // a write takes at most this many bytes (0: all)
  long failAt = 0;         // this write call fails with failWith (0: none)
  int failWith = 0;
  long syncFailsAt = 0;  // this sync fails with EIO (0: none)
  long writes = 0;
  long syncs = 0;
};
RecorderFaults faults;

ssize_t FaultyWrite(int fd, const void* bytes, std::size_t count) {
  ++faults.writes;
  if (faults.writes == faults.failAt) {
    errno = faults.failWith;
    return -1;
  }
  if (faults.interrupt && faults.writes % 2 == 1) {
    errno = EINTR;
    return -1;
  }
  return ::write(fd, bytes, faults.most != 0 ? std::min(count, faults.most) : count);
}

int FaultySync(int fd) {
  if (++faults.syncs == faults.syncFailsAt) {
    errno = EIO;
    return -1;
  }
  return ::fdatasync(fd);
}

TEST_F(Recorder, WritesThatFailLeaveARecordingThatReplays) {
  const WriteCalls calls{FaultyWrite, FaultySync, FaultySync};
  // Six flushes of a second of passes each, the pointer moving now and then.
  const auto record = [this, &calls](std::vector<int64_t>& passesAtFlush) {
    std::string why;
    auto recorder = ScriptRecorder::Create(file_, "made by a test", why, calls);
    if (!recorder) {
      return why;
    }
    recorder->Begin();
    recorder->StartedUp(7);
    for (int flush = 0; flush < 6; ++flush) {
      for (int pass = 0; pass < 70; ++pass) {
        recorder->Pass(pass / 10 * 10, flush, pass % 35 == 0, {});
      }
      recorder->Flush();
      passesAtFlush.push_back(recorder->PassesWritten());
    }
    recorder->Close();
    return recorder->Why();
  };
  std::vector<int64_t> passes;
  faults = {};
  ASSERT_EQ(record(passes), "");
  const std::string clean = FileText(file_);
  const long writes = faults.writes;
  ASSERT_EQ(faults.syncs, 8);  // the comment line's, the new name's folder, and one a flush

  for (const auto& [interrupt, most] : {std::pair{true, 0}, {false, 7}, {true, 7}}) {
    SCOPED_TRACE(std::string(interrupt ? "EINTR" : "") + (most != 0 ? " 7-byte writes" : ""));
    fs::remove(file_);
    faults = {};
    faults.interrupt = interrupt;
    faults.most = static_cast<std::size_t>(most);
    passes.clear();
    EXPECT_EQ(record(passes), "");
    EXPECT_EQ(FileText(file_), clean);
  }

  struct Fault {
    const char* what;
    long failAt;
    int failWith;
    long syncFailsAt;
  };
  std::vector<Fault> failures;
  for (long k = 2; k <= writes; ++k) {
    failures.push_back({"a full disk at a write", k, ENOSPC, 0});
  }
  failures.push_back({"an I/O error at the last write", writes, EIO, 0});
  // (The folder's, the second, is ANewFilesFolderIsSyncedOnce's.)
  for (long k = 3; k <= 8; ++k) {
    failures.push_back({"a sync that fails", 0, 0, k});
  }
  for (const Fault& fault : failures) {
    SCOPED_TRACE(std::string(fault.what) + " " + std::to_string(fault.failAt) + " " +
                 std::to_string(fault.syncFailsAt));
    fs::remove(file_);
    faults = {};
    faults.failAt = fault.failAt;
    faults.failWith = fault.failWith;
    faults.syncFailsAt = fault.syncFailsAt;
    passes.clear();
    EXPECT_EQ(record(passes), std::strerror(fault.failWith != 0 ? fault.failWith : EIO));
    const std::string left = FileText(file_);
    // A part of the clean recording that ends at a whole pass, and replays.
    EXPECT_EQ(clean.rfind(left, 0), 0u);
    EXPECT_EQ(left.back(), '\n');
    EXPECT_TRUE(ParseReplayScript(left).errors.empty());
    int64_t passesLeft = 0;
    ParseReplayScript(left, [&passesLeft](const ReplayCommand& command) {
      passesLeft += command.verb == ReplayVerb::Pass ? command.x : 0;
    });
    EXPECT_EQ(passesLeft, passes.back());
  }
}

// Syncs of folders, counted; they fail with folderSyncFails.
struct FolderSyncs {
  int count = 0;
  int failWith = 0;
};
FolderSyncs folderSyncs;

int CountingSync(int fd) {
  struct stat status {};
  if (::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
    ++folderSyncs.count;
    if (folderSyncs.failWith != 0) {
      errno = folderSyncs.failWith;
      return -1;
    }
  }
  return ::fsync(fd);
}

// A name just made survives a power cut only once its folder is synced; a
// file that was there has its name already. A file system that cannot sync
// a folder has nothing to wait for.
TEST_F(Recorder, ANewFilesFolderIsSyncedOnce) {
  const WriteCalls calls{SystemWriteCalls().write, CountingSync, CountingSync};
  struct Case {
    bool there;
    int failWith;
    int syncs;
    const char* why;
  };
  for (const Case& one : {Case{false, 0, 1, ""}, Case{true, 0, 0, ""}, Case{false, EINVAL, 1, ""},
                          Case{false, EIO, 1, "Input/output error"}}) {
    SCOPED_TRACE(std::string(one.there ? "there before" : "new") + " " +
                 std::to_string(one.failWith));
    fs::remove(file_);
    if (one.there) {
      std::ofstream(file_, std::ios::binary) << "# earlier\n";
    }
    folderSyncs = {0, one.failWith};
    std::string why;
    auto recorder = ScriptRecorder::Create(file_, "made by a test", why, calls);
    if (recorder) {
      recorder->Begin();
      recorder->StartedUp(7);
      recorder->Pass(1, 2, false, {});
      recorder->Flush();
      recorder->Pass(1, 2, false, {});
      EXPECT_TRUE(recorder->Close());
    }
    EXPECT_EQ(folderSyncs.count, one.syncs);
    EXPECT_EQ(why, one.why);
    EXPECT_EQ(recorder == nullptr, *one.why != '\0');
    // One that fails leaves no file of its own behind.
    EXPECT_EQ(fs::exists(file_), *one.why == '\0');
  }
}

// A new file whose first line cannot be written (here no file may grow past
// 0 bytes) is no recording: it goes again. An earlier one waits untouched.
TEST_F(Recorder, AFirstWriteThatFailsLeavesNoFileBehind) {
  const std::string earlier = "# an earlier recording\npass\n";
  for (const bool there : {false, true}) {
    SCOPED_TRACE(there ? "an earlier file" : "no file");
    if (there) {
      std::ofstream(file_, std::ios::binary) << earlier;
    }
    std::string why;
    {
      const testing::FileSizeLimit none(0);
      const auto recorder = ScriptRecorder::Create(file_, "made by a test", why);
      EXPECT_EQ(recorder == nullptr, !there);
    }
    if (there) {
      EXPECT_EQ(FileText(file_), earlier);
    } else {
      EXPECT_EQ(why, "File too large");
      EXPECT_FALSE(fs::exists(file_));
    }
  }
}

TEST_F(Recorder, RefusesAFileItCannotWrite) {
  std::string why;
  EXPECT_EQ(ScriptRecorder::Create(file_.parent_path() / "no-such-folder" / "r.replay", "x", why),
            nullptr);
  EXPECT_EQ(why, "No such file or directory");
  // What is not a regular file is not written: a FIFO would block the run for
  // its reader, a device or a link's target is not the recording's.
  const testing::TempFolder folder("fexos-recorder");
  const fs::path fifo = folder.Root() / "fifo";
  const fs::path link = folder.Root() / "link";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
  std::ofstream(folder.Root() / "target") << "theirs";
  fs::create_symlink(folder.Root() / "target", link);
  for (const fs::path& name : {folder.Root(), fifo, link, fs::path("/dev/full")}) {
    why.clear();
    EXPECT_EQ(ScriptRecorder::Create(name, "x", why), nullptr) << name;
    EXPECT_EQ(why, "it is not a regular file") << name;
  }
  EXPECT_EQ(FileText(folder.Root() / "target"), "theirs");
}

}  // namespace
}  // namespace fex
