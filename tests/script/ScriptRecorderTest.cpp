// The recording's text: what each pass's input becomes, and what a flush
// leaves in the file.

#include "script/ScriptRecorder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "script/ReplayScript.h"
#include "tests/support/FileText.h"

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

TEST_F(Recorder, RefusesAFileItCannotWrite) {
  std::string why;
  EXPECT_EQ(ScriptRecorder::Create(file_.parent_path() / "no-such-folder" / "r.replay", "x", why),
            nullptr);
  EXPECT_EQ(why, "No such file or directory");
  why.clear();
  EXPECT_EQ(ScriptRecorder::Create(file_.parent_path(), "x", why), nullptr);
  EXPECT_EQ(why, "Is a directory");
  if (fs::exists("/dev/full")) {
    // It opens, but the comment line cannot be written.
    why.clear();
    EXPECT_EQ(ScriptRecorder::Create("/dev/full", "x", why), nullptr);
    EXPECT_EQ(why, "No space left on device");
  }
}

}  // namespace
}  // namespace fex
