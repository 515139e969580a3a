// fexos-replay through its interface: a script in, files and an exit code out.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "formats/IndexedPng.h"
#include "pc/DataFolder.h"
#include "tests/support/DecodedGif.h"
#include "tools/replay/ReplayRunner.h"

namespace fex {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line);
  }
  return lines;
}

// Each test writes into a folder of its own; scripts name files in it with `@`.
class Replay : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() / (std::string("fexos-replay-") + info->test_suite_name() +
                                        "-" + info->name() + "-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the script with every `@` replaced by the test's folder and a slash,
  // a script of the user's own, trusted to write there.
  int Run(std::string script) {
    for (auto at = script.find('@'); at != std::string::npos; at = script.find('@', at)) {
      script.replace(at, 1, dir_.string() + "/");
    }
    errors_.str("");
    return RunReplayScript(script, "test.replay", errors_, {".", true});
  }

  fs::path File(const std::string& name) const { return dir_ / name; }
  json State(const std::string& name) const { return json::parse(ReadFile(File(name))); }
  std::vector<uint8_t> Picture(const std::string& name) const {
    const auto picture = ReadIndexedPng(File(name));
    EXPECT_TRUE(picture.has_value()) << name;
    if (!picture) {
      return {};
    }
    EXPECT_EQ(picture->width, 320);
    EXPECT_EQ(picture->height, 200);
    return picture->pixels;
  }

  // The arrow's hot spot is its top-left pixel: a shot differs from the bare
  // screen only inside the 16 x 16 pointer at (x, y), and does differ there.
  static ::testing::AssertionResult PointerOnlyAt(const std::vector<uint8_t>& seen,
                                                  const std::vector<uint8_t>& bare, int x0,
                                                  int y0) {
    if (seen.size() != 64000u || bare.size() != 64000u) {
      return ::testing::AssertionFailure() << "not a whole screen";
    }
    int changed = 0;
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) {
        const std::size_t at = static_cast<std::size_t>(y) * 320 + x;
        const bool underPointer = x >= x0 && x < x0 + 16 && y >= y0 && y < y0 + 16;
        if (!underPointer && seen[at] != bare[at]) {
          return ::testing::AssertionFailure()
                 << "differs away from the pointer at " << x << "," << y;
        }
        changed += seen[at] != bare[at] ? 1 : 0;
      }
    }
    if (changed == 0) {
      return ::testing::AssertionFailure() << "no pointer at " << x0 << "," << y0;
    }
    return ::testing::AssertionSuccess();
  }

  fs::path dir_;
  std::ostringstream errors_;
};

TEST_F(Replay, FailedStartUpLeavesItsLinesOnTheConsole) {
  struct Case {
    std::string machine;
    std::string row2;
    std::string row3;
  };
  const std::vector<Case> cases{
      {"machine no386", "FATAL error:  386 or better CPU not detected!", ""},
      {"machine noems", "FATAL error:  Unable to find an expanded memory manager!", ""},
      {"machine ems-pages 131", "FATAL error:  FEX OS V0.1 requires 2.1MB of free expanded memory!",
       ""},
      {"machine nomouse", "EMS layers allocated",
       "FATAL error:  FEX OS V0.1 can not find a mouse!"},
      // The processor is checked before the memory, the memory before the mouse.
      {"machine nomouse\nmachine noems\nmachine no386",
       "FATAL error:  386 or better CPU not detected!", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.machine);
    EXPECT_EQ(Run(c.machine + "\npass\npass 3\nconsole @console.txt\nstate @state.json\n"
                              "shot @shot.png\nlayer 3 @layer.png\n"),
              1);
    const std::vector<std::string> rows = Lines(ReadFile(File("console.txt")));
    ASSERT_EQ(rows.size(), 25u);
    EXPECT_EQ(rows[0], "Initializing FEX OS V0.1......");
    EXPECT_EQ(rows[1], c.row2);
    EXPECT_EQ(rows[2], c.row3);
    for (std::size_t row = 3; row < rows.size(); ++row) {
      EXPECT_EQ(rows[row], "") << "row " << row + 1;
    }
    EXPECT_EQ(State("state.json")["ProgramCount"], 0);
    // Graphics never came on: the screen and the layers are black.
    for (const char* picture : {"shot.png", "layer.png"}) {
      const std::vector<uint8_t> pixels = Picture(picture);
      EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0), 64000) << picture;
    }
  }
}

TEST_F(Replay, StartsUpWithJustEnoughExpandedMemory) {
  EXPECT_EQ(Run("machine ems-pages 132\npass\nstate @state.json\nconsole @console.txt\n"), 0);
  EXPECT_EQ(State("state.json")["ProgramCount"], 2);
  const std::vector<std::string> rows = Lines(ReadFile(File("console.txt")));
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_EQ(rows[1], "EMS layers allocated");
  EXPECT_EQ(rows[2], "Mouse driver found");
}

TEST_F(Replay, WritesTheStartUpDesktopsState) {
  ASSERT_EQ(Run("mouse 250 20\npass\nstate @state.json\n"), 0);
  const json state = State("state.json");
  EXPECT_EQ(state["ProgramCount"], 2);
  EXPECT_EQ(state["ZOrderList"], json::parse("[2, 1, 0, 0, 0, 0, 0, 0, 0, 0]"));
  ASSERT_EQ(state["Programs"].size(), 10u);
  EXPECT_EQ(state["Programs"][0], json::parse(R"({"InUse": -1, "Name": "DUMMY1", "ZPos": 2})"));
  EXPECT_EQ(state["Programs"][1], json::parse(R"({"InUse": -1, "Name": "DUMMY2", "ZPos": 1})"));
  EXPECT_EQ(state["Programs"][2], json::parse(R"({"InUse": 0, "Name": "", "ZPos": 0})"));
  ASSERT_EQ(state["Windows"].size(), 30u);
  const json& front = state["Windows"][3];  // window 4, program 2's first
  EXPECT_EQ(front["Name"], "P1");
  EXPECT_EQ(front["Title"], "Program #2");
  EXPECT_EQ(front["Layer"], 7);
  EXPECT_EQ(front["Maximized"], 0);
  const json startRect =
      json::parse(R"({"Width": 151, "Height": 101, "X1": 50, "X2": 200, "Y1": 50, "Y2": 150})");
  EXPECT_EQ(front["NormalRect"], startRect);
  EXPECT_EQ(front["DisplayedRect"], startRect);
  EXPECT_EQ(state["Windows"][0]["Title"], "Program #1");
  EXPECT_EQ(state["Windows"][29]["Layer"], 0);
  EXPECT_EQ(state["Loop"], json::parse(R"({"PointerRegion": 1, "PressLatch": 0,
                                           "ActiveDrag": 0, "FaceRegion": 0})"));
  EXPECT_EQ(state["Mouse"], json::parse(R"({"X": 250, "Y": 20, "Left": 0, "Visible": -1,
                                            "Shape": 1, "HotX": 0, "HotY": 0})"));
  // The documented order of the keys, not the alphabet's.
  const std::string text = ReadFile(File("state.json"));
  EXPECT_LT(text.find("\"ProgramCount\""), text.find("\"ZOrderList\""));
  EXPECT_LT(text.find("\"ZOrderList\""), text.find("\"Programs\""));
  EXPECT_LT(text.find("\"Loop\""), text.find("\"Mouse\""));
}

TEST_F(Replay, StateBeforeStartUpIsEmpty) {
  ASSERT_EQ(Run("state @state.json\n"), 0);
  const json state = State("state.json");
  EXPECT_EQ(state["ProgramCount"], 0);
  EXPECT_EQ(state["Mouse"]["Shape"], 0);
  EXPECT_EQ(state["Mouse"]["Visible"], 0);
}

TEST_F(Replay, ThePointerShapeFollowsTheRegion) {
  struct Case {
    int x, y;
    int region, shape, hotX, hotY;
  };
  // The start-up front window has its content at X1 50, X2 200, Y1 50, Y2 150.
  const std::vector<Case> cases{
      {203, 153, 9, 4, 2, 4},   // bottom-right corner
      {46, 27, 6, 4, 2, 4},     // top-left corner
      {203, 27, 7, 5, 2, 4},    // top-right corner
      {48, 100, 2, 2, 3, 3},    // left edge
      {125, 152, 5, 3, 2, 5},   // bottom edge
      {125, 40, 11, 1, 0, 0},   // title area
      {100, 100, 15, 1, 0, 0},  // content
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    ASSERT_EQ(Run("mouse " + std::to_string(c.x) + " " + std::to_string(c.y) +
                  "\npass 2\nstate @state.json\n"),
              0);
    const json state = State("state.json");
    EXPECT_EQ(state["Loop"]["PointerRegion"], c.region);
    EXPECT_EQ(state["Mouse"]["Shape"], c.shape);
    EXPECT_EQ(state["Mouse"]["HotX"], c.hotX);
    EXPECT_EQ(state["Mouse"]["HotY"], c.hotY);
  }
}

TEST_F(Replay, DragsTheFrontWindowByItsTitle) {
  ASSERT_EQ(Run("mouse 100 40\npass\ndown\npass\nmouse 120 65\npass\nstate @held.json\n"
                "up\npass\nstate @done.json\n"),
            0);
  const json held = State("held.json");
  EXPECT_EQ(held["Loop"], json::parse(R"({"PointerRegion": 1, "PressLatch": -1,
                                          "ActiveDrag": 11, "FaceRegion": 0})"));
  EXPECT_EQ(held["Mouse"]["Left"], -1);
  const json done = State("done.json");
  const json moved =
      json::parse(R"({"Width": 151, "Height": 101, "X1": 70, "X2": 220, "Y1": 75, "Y2": 175})");
  EXPECT_EQ(done["Windows"][3]["NormalRect"], moved);
  EXPECT_EQ(done["Windows"][3]["DisplayedRect"], moved);
  EXPECT_EQ(done["Windows"][0]["NormalRect"]["X1"], 50);
  EXPECT_EQ(done["Loop"]["ActiveDrag"], 0);
  EXPECT_EQ(done["Loop"]["PressLatch"], 0);
}

TEST_F(Replay, TabCyclesTheFrontProgramOneKeyAPass) {
  ASSERT_EQ(Run("pass\nkey tab\nkey tab\nkey tab\npass\nstate @one.json\npass\n"
                "state @two.json\npass 5\nstate @three.json\n"),
            0);
  EXPECT_EQ(State("one.json")["ZOrderList"], json::parse("[1, 2, 0, 0, 0, 0, 0, 0, 0, 0]"));
  EXPECT_EQ(State("two.json")["ZOrderList"], json::parse("[2, 1, 0, 0, 0, 0, 0, 0, 0, 0]"));
  EXPECT_EQ(State("three.json")["ZOrderList"], json::parse("[1, 2, 0, 0, 0, 0, 0, 0, 0, 0]"));
  EXPECT_EQ(State("three.json")["Programs"][0]["ZPos"], 1);
}

TEST_F(Replay, ShotIsTheScreenWithThePointerOverIt) {
  ASSERT_EQ(Run("mouse 250 20\npass\nshot @seen.png\nshot @bare.png nopointer\n"
                "layer 0 @screen.png\nlayer 3 @wallpaper.png\n"),
            0);
  const std::vector<uint8_t> seen = Picture("seen.png");
  const std::vector<uint8_t> bare = Picture("bare.png");
  EXPECT_EQ(bare, Picture("screen.png"));
  const std::vector<uint8_t> wallpaper = Picture("wallpaper.png");
  EXPECT_EQ(std::count(wallpaper.begin(), wallpaper.end(), 150), 64000);
  EXPECT_TRUE(PointerOnlyAt(seen, bare, 250, 20));
  EXPECT_EQ(bare[20 * 320 + 250], 150);
}

TEST_F(Replay, EndsARunningShellAtTheEndOfTheScript) {
  // Two keys still waiting: the passes read them before the Esc the replay adds.
  for (const std::string script :
       {"", "pass 3\n", "key a\nkey tab\n", "down\nmouse 100 40\npass\n"}) {
    SCOPED_TRACE(script);
    ReplayScript parsed = ParseReplayScript(script);
    ASSERT_TRUE(parsed.errors.empty());
    ReplayRunner runner(parsed.setup, OutputFolder::Beneath(dir_));
    EXPECT_EQ(runner.Run(parsed.commands, "test.replay", errors_), 0);
    EXPECT_TRUE(runner.ShellEnded());
    // Shutdown ran: the kit is closed and the console back in text mode.
    EXPECT_FALSE(runner.kit().Initialised());
    EXPECT_EQ(runner.console().TextModeSelections(), 2);
    EXPECT_EQ(runner.console().CursorRow(), 1);
    EXPECT_EQ(runner.console().CursorColumn(), 1);
  }
}

TEST_F(Replay, WritesTheFinalStateAfterEsc) {
  ASSERT_EQ(Run("mouse 100 40\npass\nkey tab\nkey esc\npass 4\nstate @state.json\n"
                "layer 3 @wallpaper.png\nshot @seen.png\nshot @bare.png nopointer\n"
                "console @console.txt\n"),
            0);
  // The Tab pass ran, the Esc pass ended the shell, the other passes did nothing.
  const json state = State("state.json");
  EXPECT_EQ(state["ZOrderList"], json::parse("[1, 2, 0, 0, 0, 0, 0, 0, 0, 0]"));
  const std::vector<uint8_t> wallpaper = Picture("wallpaper.png");
  EXPECT_EQ(std::count(wallpaper.begin(), wallpaper.end(), 150), 64000);
  const std::vector<uint8_t> seen = Picture("seen.png");
  EXPECT_EQ(seen[199 * 320 + 319], 150);
  // The shot shows the pointer as it was when the shell ended.
  EXPECT_TRUE(PointerOnlyAt(seen, Picture("bare.png"), 100, 40));
  // Shutdown selected the text mode again, which cleared the start-up lines.
  for (const std::string& row : Lines(ReadFile(File("console.txt")))) {
    EXPECT_EQ(row, "");
  }
}

TEST_F(Replay, GivesTheSameFilesForTheSameScript) {
  const std::string script =
      "time 4321\nmouse 100 40\npass 3\ndown\npass\nmouse 160 90\npass 2\nup\n"
      "mouse 204 154\npass 20\nshot @seen.png\nlayer 4 @lines.png\nstate @state.json\n"
      "console @console.txt\n";
  ASSERT_EQ(Run(script), 0);
  std::vector<std::string> first;
  for (const char* name : {"seen.png", "lines.png", "state.json", "console.txt"}) {
    first.push_back(ReadFile(File(name)));
  }
  ASSERT_EQ(Run(script), 0);
  std::size_t i = 0;
  for (const char* name : {"seen.png", "lines.png", "state.json", "console.txt"}) {
    EXPECT_EQ(ReadFile(File(name)), first[i++]) << name;
  }
  // The time of day seeds the random lines: another time draws other lines.
  ASSERT_EQ(Run("time 4322" + script.substr(script.find('\n'))), 0);
  EXPECT_NE(ReadFile(File("lines.png")), first[1]);
}

TEST_F(Replay, AMovieHoldsThePassesBetweenItsLines) {
  // Program 2's window dragged aside over 20 passes while program 1 draws.
  for (const bool withPointer : {true, false}) {
    SCOPED_TRACE(withPointer);
    const std::string option = withPointer ? "" : " nopointer";
    const std::string shotOption = withPointer ? "\n" : " nopointer\n";
    ASSERT_EQ(Run("mouse 100 40\npass\ndown\nmovie @m.gif" + option + "\npass\nshot @first.png" +
                  shotOption + "mouse 150 60\npass 9\nmouse 190 80\npass 10\nshot @last.png" +
                  shotOption + "movie end\nup\npass 30\n"),
              0)
        << errors_.str();
    const auto movie = ReadGif(File("m.gif"));
    ASSERT_TRUE(movie.has_value());
    ASSERT_GT(movie->frames.size(), 3u);
    EXPECT_EQ(movie->frames.front().shown, Picture("first.png"));
    EXPECT_EQ(movie->frames.back().shown, Picture("last.png"));
    int total = 0;
    for (const DecodedFrame& frame : movie->frames) {
      total += frame.delay;
    }
    EXPECT_EQ(total, 29);  // 20 passes at 70 a second
  }
}

TEST_F(Replay, EndsAMovieLeftOpenWithTheScriptsPasses) {
  const std::string script =
      "mouse 100 40\nmovie @m.gif\npass 3\ndown\npass\nmouse 160 90\n"
      "pass 4\nshot @last.png\n";
  ASSERT_EQ(Run(script), 0) << errors_.str();
  const auto movie = ReadGif(File("m.gif"));
  ASSERT_TRUE(movie.has_value());
  EXPECT_EQ(movie->frames.back().shown, Picture("last.png"));
  // The same script gives the same movie, byte for byte.
  const std::string first = ReadFile(File("m.gif"));
  ASSERT_EQ(Run(script), 0);
  EXPECT_EQ(ReadFile(File("m.gif")), first);
}

TEST_F(Replay, ReportsAMovieItCannotWriteAtItsLine) {
  EXPECT_EQ(Run("pass\nmovie @missing/m.gif\npass 3\nmovie end\nshot @seen.png\n"),
            kReplayWriteFailed);
  EXPECT_EQ(errors_.str(), "test.replay:2: cannot write " + File("missing/m.gif").string() +
                               ": No such file or directory\n");
  EXPECT_TRUE(fs::exists(File("seen.png")));
}

// A received script writes only beneath the folder the replay writes into:
// each name is taken there, and one that leads out of it, by its own words or
// through a link on the way, is refused at its line before anything runs,
// whatever writes it; with --trust-script the same name is written.
TEST_F(Replay, WritesOnlyBeneathItsFolderUnlessTheScriptIsTrusted) {
  const fs::path out = File("out");
  fs::create_directories(out / "sub");
  fs::create_directory_symlink(dir_, out / "away");           // leads out
  fs::create_directory_symlink("../..", out / "sub" / "up");  // so does this, by ".."
  fs::create_directory_symlink("sub", out / "inside");        // stays inside
  fs::create_symlink("/etc/passwd", out / "passwd");          // leads out, at the name itself
  fs::create_symlink("../b.png", out / "sub" / "b-link");     // stays inside, climbing
  const std::vector<std::string> beneath{"a.png", "sub/b.png", "./c.png", "sub/../d.png",
                                         "inside/e.png"};
  const std::vector<std::string> outside{
      out.string() + "/f.png",  // absolute, even when it names the folder itself
      "../g.png",
      "sub/../../h.png",
      "away/i.png",
      "sub/up/j.png",
      "/etc/passwd-k",
      "passwd"};
  const std::vector<std::string> commands{"shot", "layer 3", "state", "console", "movie"};
  const auto run = [this, &out](const std::string& script, bool trusted) {
    errors_.str("");
    return RunReplayScript(script, "test.replay", errors_, {out, trusted});
  };
  for (const std::string& command : commands) {
    for (const std::string& name : beneath) {
      SCOPED_TRACE(command + " " + name);
      EXPECT_EQ(run("pass\n" + command + " " + name + "\npass\n", false), 0) << errors_.str();
      const fs::path written = out / name;
      EXPECT_TRUE(fs::is_regular_file(written));
      fs::remove(written);
    }
    for (const std::string& name : outside) {
      SCOPED_TRACE(command + " " + name);
      // A line before it would have written a file: nothing ran.
      EXPECT_EQ(run("pass\nshot first.png\n" + command + " " + name + "\npass\n", false),
                kReplayBadScript);
      EXPECT_EQ(errors_.str(), "test.replay:3: cannot write " + name +
                                   ": it is outside the folder the files are written into "
                                   "(--trust-script lets the script write there)\n");
      EXPECT_FALSE(fs::exists(out / "first.png"));
    }
  }
  // Nothing was written outside, nor beside the link's target.
  EXPECT_EQ(static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), {})), 1u);
  EXPECT_EQ(fs::read_symlink(out / "passwd"), "/etc/passwd");
  // The link at the name itself is never followed, trusted or not.
  EXPECT_EQ(run("pass\nshot sub/b-link\n", false), kReplayWriteFailed);
  EXPECT_EQ(errors_.str(), "test.replay:2: cannot write sub/b-link: it is not a regular file\n");
  EXPECT_EQ(run("pass\nshot passwd\n", true), kReplayWriteFailed);
  EXPECT_EQ(errors_.str(), "test.replay:2: cannot write passwd: it is not a regular file\n");

  // Trusted, the names outside are written where they say.
  EXPECT_EQ(run("pass\nshot ../g.png\nstate away/i.json\n", true), 0) << errors_.str();
  EXPECT_TRUE(ReadIndexedPng(File("g.png")).has_value());
  EXPECT_TRUE(json::accept(ReadFile(File("i.json"))));
}

TEST_F(Replay, TakesADriveOfTheScriptsOwnOnlyWhenTrusted) {
  const std::string drive = ShippedDriveD().value().string();
  const std::string script = "data " + drive + "\npass\nstate " + File("s.json").string() + "\n";
  errors_.str("");
  EXPECT_EQ(RunReplayScript(script, "test.replay", errors_, {dir_, false}), kReplayBadScript);
  // Said with the line that names a file outside too, in the order of the lines.
  EXPECT_EQ(errors_.str(),
            "test.replay:1: `data DIR` is taken only with --trust-script\n"
            "test.replay:3: cannot write " +
                File("s.json").string() +
                ": it is outside the folder the files are written into (--trust-script lets "
                "the script write there)\n");
  EXPECT_FALSE(fs::exists(File("s.json")));
  errors_.str("");
  EXPECT_EQ(RunReplayScript(script, "test.replay", errors_, {dir_, true}), 0) << errors_.str();
  EXPECT_EQ(State("s.json")["ProgramCount"], 2);
}

// The program: --out names the folder, and relative names go beneath it
// wherever the program runs; a folder that is not there is said at once.
TEST_F(Replay, TheProgramWritesBeneathTheFolderOutNames) {
  const fs::path script = File("run.replay");
  std::ofstream(script) << "pass\nshot seen.png\n";
  fs::create_directory(File("pictures"));
  const struct {
    std::string options;
    int exitCode;
    std::string said;
  } cases[] = {
      {"--out " + File("pictures").string(), 0, ""},
      {"--out " + File("none").string(), kReplayBadScript,
       "fexos-replay: --out " + File("none").string() + ": No such file or directory\n"},
      {"--out " + script.string(), kReplayBadScript,
       "fexos-replay: --out " + script.string() + ": it is not a folder\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options);
    const std::string command = "cd / && " + std::string(FEXOS_REPLAY) + " " + c.options + " " +
                                script.string() + " 2>" + File("stderr.txt").string();
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.exitCode);
    EXPECT_EQ(ReadFile(File("stderr.txt")), c.said);
  }
  EXPECT_TRUE(ReadIndexedPng(File("pictures/seen.png")).has_value());
  EXPECT_FALSE(fs::exists("/seen.png"));
}

TEST_F(Replay, RefusesAScriptItDoesNotUnderstandBeforeRunningIt) {
  EXPECT_EQ(Run("shot @early.png\npass\nwiggle\nlayer 40 @x.png\n"), kReplayBadScript);
  EXPECT_FALSE(fs::exists(File("early.png")));
  const std::vector<std::string> lines = Lines(errors_.str());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].rfind("test.replay:3: ", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1].rfind("test.replay:4: ", 0), 0u) << lines[1];
}

TEST_F(Replay, ReportsAFileItCannotWrite) {
  EXPECT_EQ(Run("pass\nstate @missing/state.json\nshot @seen.png\n"), kReplayWriteFailed);
  EXPECT_EQ(errors_.str().rfind("test.replay:2: ", 0), 0u) << errors_.str();
  EXPECT_TRUE(fs::exists(File("seen.png")));
}

TEST_F(Replay, RefusesScriptsThatWouldMisleadTheHostOrTheTerminal) {
  struct Case {
    const char* what;
    std::string script;
    std::string error;  // the first error line, after "test.replay:"
    int exitCode = kReplayBadScript;
  };
  const std::vector<Case> cases{
      // The NUL would cut the file name to a.json and write it.
      {"a NUL in a file name", std::string("pass\nstate @a.json\0/../x\n", 22),
       "2: the line holds a NUL byte"},
      {"a NUL in a comment", std::string("pass # \0\n", 9), "1: the line holds a NUL byte"},
      // The terminal that shows the error must not see the escape sequence.
      {"an escape sequence in an unknown command", "\x1b]0;owned\x07\n",
       "1: unknown command `\\x1b]0;owned\\x07`"},
      {"a backspace in a bad key", "key \b\b\bok\n", "1: `key` takes"},
      // C1 controls, as UTF-8 and as the bare byte, act as ESC [ on some terminals.
      {"a C1 control in an unknown command",
       "\xc2\x9b"
       "31m\n",
       "1: unknown command `\\xc2\\x9b31m`"},
      {"a bare C1 byte in an unknown command",
       "\x9b"
       "2J\n",
       "1: unknown command `\\x9b2J`"},
      {"bytes that are not UTF-8",
       "\xff\xc0\xaf\xed\xa0\x80"
       "a\xe2\x82\n",
       "1: unknown command `\\xff\\xc0\\xaf\\xed\\xa0\\x80a\\xe2\\x82`"},
      {"a C1 control in a file it cannot write",
       "pass\nstate @missing/\xc2\x9b"
       "2J\n",
       "2: cannot write " + File("missing/").string() + "\\xc2\\x9b2J", kReplayWriteFailed},
      {"UTF-8 text is kept", "saut\xc3\xa9\n", "1: unknown command `saut\xc3\xa9`"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Run(c.script), c.exitCode);
    const std::string errors = errors_.str();
    EXPECT_EQ(errors.rfind("test.replay:" + c.error, 0), 0u) << errors;
    EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                            [](char b) {
                              const auto byte = static_cast<unsigned char>(b);
                              return b != '\n' && (byte < 0x20 || byte == 0x7f || byte == 0x9b ||
                                                   byte == 0xff || byte == 0xc0);
                            }),
              0)
        << errors;
    EXPECT_FALSE(fs::exists(File("a.json")));
  }
}

TEST_F(Replay, ReportsAHundredBadLinesAndCountsTheRest) {
  std::string script;
  for (int i = 0; i < 250; ++i) {
    script += "fly\n";
  }
  EXPECT_EQ(Run(script), kReplayBadScript);
  const std::vector<std::string> lines = Lines(errors_.str());
  ASSERT_EQ(lines.size(), 101u);
  EXPECT_EQ(lines[99].rfind("test.replay:100: ", 0), 0u) << lines[99];
  EXPECT_EQ(lines[100], "test.replay: and 150 more lines not understood");
}

// A write that fails half way (here at a file size limit, as on a full disk)
// keeps the file it was to replace and leaves nothing beside it.
TEST_F(Replay, AFailedWriteLeavesTheOldFileWhole) {
  const std::string old(1000, 'o');
  for (const char* name : {"state.json", "seen.png", "console.txt", "movie.gif"}) {
    std::ofstream(File(name), std::ios::binary) << old;
  }
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Writing past the limit fails with EFBIG rather than ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{100, 100};
    setrlimit(RLIMIT_FSIZE, &limit);
    _exit(
        Run("pass\nstate @state.json\nshot @seen.png\nconsole @console.txt\n"
            "shot @fresh.png\nmovie @movie.gif\nkey tab\npass 30\nmovie end\n"));
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), kReplayWriteFailed);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir_)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  // console.txt is short enough to be written whole.
  EXPECT_EQ(names,
            (std::vector<std::string>{"console.txt", "movie.gif", "seen.png", "state.json"}));
  EXPECT_EQ(ReadFile(File("state.json")), old);
  EXPECT_EQ(ReadFile(File("movie.gif")), old);
  EXPECT_EQ(ReadFile(File("seen.png")), old);
  EXPECT_NE(ReadFile(File("console.txt")), old);
}

// Each written file replaces only a regular file or nothing: whatever else is
// at the name (as root even a device) is left as it was, and the line says why.
TEST_F(Replay, WritesOverNothingButARegularFile) {
  ASSERT_EQ(mkfifo(File("fifo").c_str(), 0666), 0);
  std::ofstream(File("theirs.png")) << "theirs";
  fs::create_symlink(File("theirs.png"), File("link"));
  fs::create_symlink(File("nowhere"), File("dangling"));
  fs::create_directory(File("folder"));
  std::vector<std::string> names{"fifo", "link", "dangling", "folder"};
  // A device of our own, where the tests may make one.
  if (mknod(File("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
    names.push_back("null");
  }
  const std::vector<std::string> commands{"shot", "layer 0", "state", "console", "movie"};
  for (const std::string& name : names) {
    for (const std::string& command : commands) {
      SCOPED_TRACE(command + " " + name);
      const bool movie = command == "movie";
      EXPECT_EQ(Run("pass\n" + command + " @" + name + (movie ? "\npass\nmovie end\n" : "\n")),
                kReplayWriteFailed);
      EXPECT_EQ(errors_.str(), "test.replay:2: cannot write " + File(name).string() +
                                   ": it is not a regular file\n");
    }
  }
  EXPECT_EQ(fs::status(File("fifo")).type(), fs::file_type::fifo);
  EXPECT_EQ(ReadFile(File("theirs.png")), "theirs");
  EXPECT_TRUE(fs::is_symlink(File("link")));
  EXPECT_TRUE(fs::is_symlink(File("dangling")));
  EXPECT_TRUE(fs::is_directory(File("folder")));
  EXPECT_TRUE(fs::is_empty(File("folder")));
  if (names.back() == "null") {
    EXPECT_EQ(fs::status(File("null")).type(), fs::file_type::character);
  }
  // And nothing was left beside them.
  EXPECT_EQ(static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), {})),
            names.size() + 1);
}

// The new file beside is named briefly, so a name as long as the file system
// takes (255 bytes) can be written too.
TEST_F(Replay, WritesNamesAsLongAsTheFileSystemTakes) {
  const std::string longest(255 - 5, 'n');
  for (const std::string& name : {longest + ".json", longest + ".png", longest + ".gif"}) {
    SCOPED_TRACE(name);
    const std::string command = name.ends_with(".json")  ? "state"
                                : name.ends_with(".png") ? "shot"
                                                         : "movie";
    EXPECT_EQ(Run("pass\n" + command + " @" + name + "\npass\n"), 0) << errors_.str();
    EXPECT_TRUE(fs::is_regular_file(File(name)));
  }
}

// Under a file size limit the program's writes fail with EFBIG, reported at
// their lines as a full disk is, rather than the limit's signal ending it
// with half its files written.
TEST_F(Replay, TheProgramReportsAFileSizeLimitAsAFailedWrite) {
  const fs::path script = File("run.replay");
  std::ofstream(script) << "pass\nshot " << File("big.png").string() << "\nconsole "
                        << File("small.txt").string() << "\n";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_DFL);  // as a user's shell leaves it
    const rlimit limit{1024, RLIM_INFINITY};
    setrlimit(RLIMIT_FSIZE, &limit);
    const int err = ::open(File("stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    dup2(err, 2);
    execl(FEXOS_REPLAY, FEXOS_REPLAY, "--trust-script", script.c_str(), nullptr);
    _exit(127);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), kReplayWriteFailed);
  EXPECT_EQ(ReadFile(File("stderr.txt")), script.string() + ":2: cannot write " +
                                              File("big.png").string() + ": File too large\n");
  // The run went on to the end.
  EXPECT_NE(ReadFile(File("small.txt")), "");
  EXPECT_FALSE(fs::exists(File("big.png")));
}

TEST_F(Replay, TheProgramRefusesAScriptItCannotRead) {
  const fs::path tooLong = File("long.replay");
  std::ofstream(tooLong).close();
  fs::resize_file(tooLong, (64u << 20) + 1);
  const struct {
    fs::path script;
    const char* why;
  } cases[] = {
      {dir_, "it is a folder"},
      {File("none.replay"), "No such file or directory"},
      {tooLong, "it is longer than 64 MiB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    const std::string command =
        std::string(FEXOS_REPLAY) + " " + c.script.string() + " 2>" + File("stderr.txt").string();
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), kReplayBadScript);
    EXPECT_EQ(ReadFile(File("stderr.txt")),
              "fexos-replay: cannot read " + c.script.string() + ": " + c.why + "\n");
  }
}

// The tests below run the plain program only: the sanitizers' runtimes need
// more address space, descriptors and write calls of their own than these
// tests leave, and their leak checker cannot run under ptrace.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FEXOS_TEST_SANITIZED
#endif
#endif
#if !defined(__SANITIZE_ADDRESS__) && !defined(FEXOS_TEST_SANITIZED)
// The program as it runs, its write calls failed by strace: interrupted by a
// signal every other time (which stdio, under libpng and giflib, took for a
// failed write), each file is written whole, the same as without; a full
// disk at every write leaves the old one and nothing beside.
TEST_F(Replay, TheProgramWritesEachFileWholeThroughFailingWriteCalls) {
  const struct {
    const char* what;
    std::string lines;
    const char* file;
  } outputs[] = {
      {"shot", "shot out.png\n", "out.png"},
      {"layer", "layer 4 out.png\n", "out.png"},
      {"state", "state out.json\n", "out.json"},
      {"console", "console out.txt\n", "out.txt"},
      {"movie", "movie out.gif scale 2\npass 30\nmovie end\n", "out.gif"},
  };
  const auto run = [this](const std::string& inject) {
    const std::string strace =
        inject.empty()
            ? ""
            : "ASAN_OPTIONS=detect_leaks=0 strace -f -o /dev/null -e trace=write " + inject + " ";
    const std::string command =
        "cd " + dir_.string() + " && " + strace + FEXOS_REPLAY + " run.replay 2>stderr.txt";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  for (const auto& output : outputs) {
    SCOPED_TRACE(output.what);
    std::ofstream(File("run.replay")) << "time 5\nmouse 90 60\npass 20\n" << output.lines;
    ASSERT_EQ(run(""), 0) << ReadFile(File("stderr.txt"));
    const std::string clean = ReadFile(File(output.file));
    if (run("-e inject=write:error=EINTR:when=1+2") == 1 &&
        ReadFile(File("stderr.txt")).find("strace:") != std::string::npos) {
      GTEST_SKIP() << "strace cannot trace here: " << ReadFile(File("stderr.txt"));
    }
    EXPECT_EQ(ReadFile(File("stderr.txt")), "");
    EXPECT_EQ(ReadFile(File(output.file)), clean);
    std::ofstream(File(output.file), std::ios::binary) << "old";
    EXPECT_EQ(run("-e inject=write:error=ENOSPC"), kReplayWriteFailed);
    EXPECT_EQ(ReadFile(File(output.file)), "old");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{output.file, "run.replay", "stderr.txt"}));
    fs::remove(File(output.file));
  }
}

// Under an address-space limit the program runs out of memory somewhere on
// its way (at start, in the shell, while a file is written): wherever it is,
// one line and exit code 1, and the files it was to replace as they were.
TEST_F(Replay, TheProgramOutOfMemorySaysSoAndLeavesItsFilesAsTheyWere) {
  const fs::path script = File("run.replay");
  std::ofstream(script) << "pass 5\nstate " << File("state.json").string() << "\nshot "
                        << File("seen.png").string() << "\nmovie " << File("m.gif").string()
                        << "\npass 50\nmovie end\n";
  int outOfMemory = 0;
  for (int megabytes = 7; megabytes <= 24; ++megabytes) {
    SCOPED_TRACE(megabytes);
    for (const char* name : {"state.json", "seen.png", "m.gif"}) {
      std::ofstream(File(name), std::ios::binary) << "old";
    }
    const std::string command = "prlimit --as=" + std::to_string(megabytes * 1'000'000) + " " +
                                FEXOS_REPLAY + " --trust-script " + script.string() + " 2>" +
                                File("stderr.txt").string();
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    const std::string said = ReadFile(File("stderr.txt"));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"m.gif", "run.replay", "seen.png", "state.json",
                                               "stderr.txt"}));
    if (WEXITSTATUS(status) == 127) {
      continue;  // too little even to load the program's libraries
    }
    if (WEXITSTATUS(status) == 0) {
      EXPECT_EQ(said, "");
      EXPECT_TRUE(ReadGif(File("m.gif")).has_value());
      continue;
    }
    ++outOfMemory;
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(said, "fexos-replay: out of memory\n");
    // Each file is the old one or written whole.
    EXPECT_TRUE(ReadFile(File("state.json")) == "old" ||
                json::accept(ReadFile(File("state.json"))));
    EXPECT_TRUE(ReadFile(File("seen.png")) == "old" || ReadIndexedPng(File("seen.png")));
    EXPECT_TRUE(ReadFile(File("m.gif")) == "old" || ReadGif(File("m.gif")));
  }
  EXPECT_GT(outOfMemory, 0);
}

// Near the limit where the program can just load, in steps finer than the
// test above: the pictures are 64,000 bytes each, and one on the stack is a
// SIGSEGV there, since the stack cannot grow under the limit; a movie begun
// as memory runs out leaves nothing beside its name.
TEST_F(Replay, TheProgramJustOutOfMemoryNeverCrashesNorLeavesAFileBeside) {
  std::ofstream(File("one.replay")) << "pass 5\nshot only.png\n";
  std::ofstream(File("movie.replay")) << "pass 5\nmovie m.gif\npass 50\nmovie end\n";
  int outOfMemory = 0;
  for (int kilobytes = 8000; kilobytes <= 12000; kilobytes += 40) {
    for (const char* script : {"one.replay", "movie.replay"}) {
      SCOPED_TRACE(std::string(script) + " at " + std::to_string(kilobytes) + " KB");
      const std::string command = "cd " + dir_.string() +
                                  " && prlimit --as=" + std::to_string(kilobytes * 1024) + " " +
                                  FEXOS_REPLAY + " " + script + " 2>stderr.txt";
      const int status = std::system(command.c_str());
      ASSERT_TRUE(WIFEXITED(status));
      const int exitCode = WEXITSTATUS(status);
      if (exitCode == 127) {
        continue;  // too little even to load the program's libraries
      }
      // WIFEXITED of system()'s shell: the program's own death by a signal is 128 + it.
      ASSERT_LT(exitCode, 128) << "ended by signal " << exitCode - 128;
      if (exitCode == 1) {
        ++outOfMemory;
        EXPECT_EQ(ReadFile(File("stderr.txt")), "fexos-replay: out of memory\n");
      } else {
        EXPECT_EQ(exitCode, 0) << ReadFile(File("stderr.txt"));
      }
      for (const auto& entry : fs::directory_iterator(dir_)) {
        EXPECT_NE(entry.path().filename().string().rfind(".fexos-", 0), 0u) << entry.path();
      }
      EXPECT_TRUE(!fs::exists(File("only.png")) || ReadIndexedPng(File("only.png")));
      EXPECT_TRUE(!fs::exists(File("m.gif")) || ReadGif(File("m.gif")));
      fs::remove(File("only.png"));
      fs::remove(File("m.gif"));
    }
  }
  EXPECT_GT(outOfMemory, 0);
}

// With too few file descriptors the shell can only say "Path not found" or
// "Path/File access error"; the program says what it was. A file is written
// with its folder held open (to make it beneath the folder and sync the
// folder after the rename): with one descriptor free, the console cannot be
// written either, and its line says so. (The sanitizers' runtimes need
// descriptors of their own there.)
TEST_F(Replay, TheProgramSaysWhenFileDescriptorsRanOut) {
  const fs::path script = File("run.replay");
  std::ofstream(script) << "pass\nconsole " << File("console.txt").string() << "\n";
  for (const int limit : {4, 5}) {
    SCOPED_TRACE(limit);
    // The program with only its standard three open, whatever the test runner holds.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const int err = ::open(File("stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (err < 0 || ::dup2(err, 2) != 2) {
        _exit(100);
      }
      ::close_range(3, ~0u, 0);
      const rlimit few{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
      setrlimit(RLIMIT_NOFILE, &few);
      ::execl(FEXOS_REPLAY, FEXOS_REPLAY, "--trust-script", script.c_str(),
              static_cast<char*>(nullptr));
      _exit(101);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), limit == 4 ? kReplayWriteFailed : 1);
    const std::string unwritten = script.string() + ":2: cannot write " +
                                  File("console.txt").string() + ": Too many open files\n";
    EXPECT_EQ(ReadFile(File("stderr.txt")),
              (limit == 4 ? unwritten : "") +
                  "fexos-replay: too few file descriptors to open drive D:'s files (ulimit -n is " +
                  std::to_string(limit) + ")\n");
  }
}

#endif

TEST_F(Replay, TheProgramExitsWithTheShellsCode) {
  struct Case {
    std::string script;
    int exitCode;
  };
  const std::vector<Case> cases{
      {"pass\n", 0},
      {"machine nomouse\npass\n", 1},
      {"pass\nmachine nomouse\n", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const fs::path script = File("run.replay");
    std::ofstream(script) << c.script;
    const std::string command =
        std::string(FEXOS_REPLAY) + " " + script.string() + " 2>" + File("stderr.txt").string();
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.exitCode);
  }
  const std::string missing = std::string(FEXOS_REPLAY) + " " + File("none.replay").string() +
                              " 2>" + File("stderr.txt").string();
  const int status = std::system(missing.c_str());
  EXPECT_EQ(WEXITSTATUS(status), 2);
}

}  // namespace
}  // namespace fex
