// A live run through the engine, recorded, against the replay of its
// recording: pass for pass the same screen and pointer, the same screenshot,
// movie and final state, byte for byte. And the comparison is sharp enough to see one pass's input
// dropped or moved by one pass.
//
// The live side runs on a host that hands out scripted input the way the
// window does: at the poll of each pass, and during the start-up pause.

#include "record/LiveSession.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <new>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/HostControls.h"
#include "formats/IndexedPng.h"
#include "hosts/headless/HeadlessHost.h"
#include "hosts/headless/RecordingConsole.h"
#include "pc/DataFolder.h"
#include "pc/DosDrive.h"
#include "pc/Keyboard.h"
#include "pc/Kit.h"
#include "pc/Platform.h"
#include "script/ReplayScript.h"
#include "script/Session.h"
#include "tests/support/DecodedGif.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/FileText.h"
#include "tests/support/MemoryLimit.h"
#include "tests/support/TempFolder.h"
#include "tests/support/Unprivileged.h"
#include "tools/replay/ReplayRunner.h"

namespace fex {
namespace {

namespace fs = std::filesystem;

// What one poll of the host brings.
struct Input {
  std::optional<std::pair<int, int>> mouse;
  std::optional<bool> left;
  std::vector<std::string> keys;
  // Keys that arrive later in the pass, after it read its key.
  std::vector<std::string> lateKeys;
  std::vector<PictureRequest> requests;
};

// A host that takes its input from a table, one entry a poll: the first during
// the start-up pause, then one at each pass's keyboard read.
class ScriptedHost : public HeadlessHost {
 public:
  explicit ScriptedHost(std::map<int, Input> inputs, MachineDescription machine = {})
      : HeadlessHost(machine), inputs_(std::move(inputs)) {}

  void PollInput() override {
    const auto found = inputs_.find(polls_++);
    if (found == inputs_.end()) {
      return;
    }
    const Input& input = found->second;
    if (input.mouse) {
      SetMouse(input.mouse->first, input.mouse->second);
    }
    if (input.left) {
      SetLeftButton(*input.left);
    }
    for (const std::string& key : input.keys) {
      PushKey(key);
    }
    late_ = input.lateKeys;
    requests_.insert(requests_.end(), input.requests.begin(), input.requests.end());
  }
  void Present(std::span<const uint8_t, kLayerBytes> screen, LayerRect changed) override {
    HeadlessHost::Present(screen, changed);
    for (const std::string& key : std::exchange(late_, {})) {
      PushKey(key);
    }
  }
  // The window polls while it waits out the start-up pause.
  void WaitRetraces(int n) override {
    HeadlessHost::WaitRetraces(n);
    PollInput();
  }
  std::vector<PictureRequest> TakeRequests() { return std::exchange(requests_, {}); }

 private:
  std::map<int, Input> inputs_;
  int polls_ = 0;
  std::vector<std::string> late_;
  std::vector<PictureRequest> requests_;
};

struct LivePc {
  explicit LivePc(std::map<int, Input> inputs, MachineDescription machine = {})
      : host(std::move(inputs), machine) {}
  ScriptedHost host;
  Kit kit{host};
  RecordingConsole console;
  DosDrive drive{ShippedDriveD().value()};
  Platform platform{host, kit, console, drive};
  NoHostControls controls;
  Engine engine{platform, controls};
};

// Steps the engine to the shell's end (at most 1000 passes) with the
// session's keeper, the host's requests asked after each pass, and
// afterPass(pass) after each; the run's exit code.
void Keep(LivePc& pc, LiveSession& session) {
  pc.engine.Record(session.TakeRecorder());
  pc.engine.Keep(session);
}
template <typename AfterPass>
int RunToEnd(LivePc& pc, LiveSession& session, AfterPass afterPass) {
  Keep(pc, session);
  for (int pass = 0; !pc.engine.Ended() && pass < 1000;) {
    if (pc.engine.Step() != Engine::Stepped::StartedUp) {
      afterPass(pass++);
    }
    for (const PictureRequest request : pc.host.TakeRequests()) {
      pc.engine.Ask(request);
    }
  }
  return session.ExitCode(pc.engine.End());
}

// What the user saw after a pass, in short: the screen and the pointer.
uint64_t PassDigest(const Kit& kit) {
  uint64_t hash = 1469598103934665603ull;
  auto mix = [&hash](uint8_t byte) { hash = (hash ^ byte) * 1099511628211ull; };
  for (const uint8_t pixel : kit.LayerPixels(kScreenLayer)) {
    mix(pixel);
  }
  for (const int16_t value : {kit.MouseX(), kit.MouseY(), kit.MouseLeftButton()}) {
    mix(static_cast<uint8_t>(value & 0xFF));
    mix(static_cast<uint8_t>((value >> 8) & 0xFF));
  }
  return hash;
}

// Program 2's window dragged by its title, a click on program 1's window
// behind, a corner resize, keys (one during the start-up pause, one that comes
// after its pass's read), a screenshot and a movie, then Esc.
std::map<int, Input> ASession() {
  std::map<int, Input> inputs;
  inputs[0].keys = {"\t"};  // during the start-up pause: program 1 to the front
  inputs[1].mouse = {{240, 172}};
  inputs[6].mouse = {{100, 40}};
  inputs[8].left = true;
  for (int step = 1; step <= 6; ++step) {
    inputs[8 + step].mouse = {{100 + 15 * step, 40 + 7 * step}};
  }
  inputs[16].left = false;
  inputs[18].requests = {PictureRequest::ToggleMovie};
  inputs[20].mouse = {{60, 60}};  // program 1's window, behind
  inputs[21].left = true;
  inputs[23].left = false;
  inputs[25].mouse = {{203, 153}};  // its bottom-right corner
  inputs[26].left = true;
  inputs[27].mouse = {{230, 170}};
  inputs[28].mouse = {{262, 186}};
  inputs[30].left = false;
  inputs[31].keys = {"\t", "a"};
  inputs[33].lateKeys = {"\t"};
  inputs[36].requests = {PictureRequest::Screenshot};
  inputs[38].requests = {PictureRequest::ToggleMovie, PictureRequest::ScreenshotNoPointer};
  inputs[45].keys = {std::string(kEscKey)};
  return inputs;
}

class Recording : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() /
           (std::string("fexos-live-") + info->name() + "-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the session live, recording it; the digest of every pass.
  std::vector<uint64_t> RunLive(std::map<int, Input> inputs) {
    auto pc = std::make_unique<LivePc>(std::move(inputs));
    pc->host.SetTimeOfDay(45678);
    LiveOptions options{dir_ / "run.replay", dir_ / "live.json", dir_};
    std::string why;
    const auto session = LiveSession::Create(options, log_, why);
    EXPECT_NE(session, nullptr) << why;
    std::vector<uint64_t> digests;
    if (!session) {
      return digests;
    }
    EXPECT_EQ(RunToEnd(*pc, *session, [&](int) { digests.push_back(PassDigest(pc->kit)); }), 0);
    return digests;
  }

  // Replays a script one pass at a time; the digest of every pass.
  static std::vector<uint64_t> Replay(const std::string& text) {
    std::vector<ReplayCommand> commands;
    const ReplayScript script =
        ParseReplayScript(text, [&](const ReplayCommand& c) { commands.push_back(c); });
    EXPECT_TRUE(script.errors.empty()) << script.errors[0].message;
    // The recording names the files where the live run wrote them.
    auto runner = std::make_unique<ReplayRunner>(script.setup, OutputFolder::Anywhere());
    std::vector<uint64_t> digests;
    std::ostringstream errors;
    for (ReplayCommand command : commands) {
      if (command.verb != ReplayVerb::Pass) {
        runner->Do(command, "run.replay", errors);
        continue;
      }
      const int32_t count = command.x;
      command.x = 1;
      for (int32_t i = 0; i < count && !runner->ShellEnded(); ++i) {
        runner->Do(command, "run.replay", errors);
        digests.push_back(PassDigest(runner->kit()));
      }
    }
    runner->Finish("run.replay", errors);
    EXPECT_EQ(errors.str(), "");
    return digests;
  }

  // Runs a session live with options, every write after Create under a file
  // size limit when one is given; what the session said.
  static std::string RunLiveSaying(std::map<int, Input> inputs, const LiveOptions& options,
                                   std::optional<rlim_t> limit = std::nullopt) {
    auto pc = std::make_unique<LivePc>(std::move(inputs));
    std::string why;
    std::ostringstream log;
    const auto session = LiveSession::Create(options, log, why);
    EXPECT_NE(session, nullptr) << why;
    if (!session) {
      return why;
    }
    std::optional<testing::FileSizeLimit> held;
    if (limit) {
      held.emplace(*limit);
    }
    RunToEnd(*pc, *session, [](int) {});
    return log.str();
  }

  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir_;
  std::ostringstream log_;
};

// After the pass that reads Esc the replay has shut the shell down already, so
// that pass is compared by the final state instead.
void ExpectSamePasses(std::vector<uint64_t> live, std::vector<uint64_t> replayed) {
  ASSERT_EQ(replayed.size(), live.size());
  live.pop_back();
  replayed.pop_back();
  for (std::size_t pass = 0; pass < live.size(); ++pass) {
    EXPECT_EQ(replayed[pass], live[pass]) << "pass " << pass + 1;
  }
}

TEST_F(Recording, TheReplayRunsTheSamePassesAndWritesTheSameFiles) {
  const std::vector<uint64_t> live = RunLive(ASession());
  ASSERT_EQ(live.size(), 45u);
  const std::string script = FileText(dir_ / "run.replay");
  // The key of the start-up pause comes before the first pass; the late one a pass later.
  EXPECT_NE(script.find("time 45678\nmouse 240 172\nkey tab\npass"), std::string::npos) << script;
  EXPECT_NE(script.find("key tab\nkey a\npass 3\nkey tab\npass"), std::string::npos) << script;

  // What the live run wrote, kept aside; the replay writes the same names again.
  std::map<std::string, std::string> written;
  for (const std::string& name : Files()) {
    if (name != "run.replay") {
      written[name] = FileText(dir_ / name);
      fs::remove(dir_ / name);
    }
  }
  ASSERT_EQ(written.size(), 4u) << log_.str();  // two screenshots, a movie, the state
  ExpectSamePasses(live, Replay(script));
  for (const auto& [name, bytes] : written) {
    EXPECT_EQ(FileText(dir_ / name), bytes) << name;
  }
}

TEST_F(Recording, OnePassOfInputDroppedOrMovedIsSeen) {
  const std::vector<uint64_t> live = RunLive(ASession());
  const std::string script = FileText(dir_ / "run.replay");
  std::vector<std::string> lines;
  std::istringstream in(script);
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line);
  }
  // Each change names the input line it works on by its text.
  struct Change {
    std::string line;
    enum { Drop, Later, Earlier } how;
  };
  const std::vector<Change> changes{
      {"down", Change::Drop},          {"down", Change::Later},
      {"down", Change::Earlier},       {"mouse 145 61", Change::Drop},
      {"mouse 145 61", Change::Later}, {"mouse 145 61", Change::Earlier},
      {"key tab", Change::Drop},       {"key tab", Change::Later},
      {"key esc", Change::Earlier},    {"up", Change::Drop},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.line + " " + std::to_string(change.how));
    std::vector<std::string> changed = lines;
    const auto at = std::find(changed.begin(), changed.end(), change.line);
    ASSERT_NE(at, changed.end());
    const std::string moved = *at;
    auto next = changed.erase(at);
    if (change.how == Change::Later) {
      // Past the next pass line; a run of passes gives up its first.
      next = std::find_if(next, changed.end(), [](auto& l) { return l.starts_with("pass"); });
      ASSERT_NE(next, changed.end());
      if (*next != "pass") {
        const int count = std::stoi(next->substr(5));
        *next = count == 2 ? "pass" : "pass " + std::to_string(count - 1);
        next = changed.insert(next, "pass");
      }
      changed.insert(next + 1, moved);
    } else if (change.how == Change::Earlier) {
      // Before the pass line before it; a run of passes gives up its last.
      auto before = std::find_if(std::make_reverse_iterator(next), changed.rend(),
                                 [](auto& l) { return l.starts_with("pass"); });
      ASSERT_NE(before, changed.rend());
      auto pass = before.base() - 1;
      if (*pass != "pass") {
        const int count = std::stoi(pass->substr(5));
        *pass = count == 2 ? "pass" : "pass " + std::to_string(count - 1);
        pass = changed.insert(pass + 1, "pass");
      }
      changed.insert(pass, moved);
    }
    std::string text;
    for (const std::string& line : changed) {
      text += line + "\n";
    }
    ASSERT_NE(text, script);
    // Different, as ExpectSamePasses would find: in length, or before the last pass.
    const std::vector<uint64_t> replayed = Replay(text);
    const bool same = replayed.size() == live.size() &&
                      std::equal(live.begin(), live.end() - 1, replayed.begin());
    EXPECT_FALSE(same);
  }
}

TEST_F(Recording, RefusesARecordingItCannotWrite) {
  std::string why;
  EXPECT_EQ(LiveSession::Create({dir_ / "missing" / "run.replay", {}, dir_}, log_, why), nullptr);
  EXPECT_EQ(why, "cannot write " + (dir_ / "missing" / "run.replay").string() +
                     ": No such file or directory");
  // Without a recording there is nothing to refuse.
  EXPECT_NE(LiveSession::Create({{}, {}, dir_}, log_, why), nullptr);
}

TEST_F(Recording, RefusesAStateFileItsScriptCouldNotName) {
  for (const char* name : {"my state.json", "state#1.json", "tab\tstate.json", "two\nlines"}) {
    std::string why;
    EXPECT_EQ(LiveSession::Create({dir_ / "run.replay", dir_ / name, dir_}, log_, why), nullptr)
        << name;
    EXPECT_EQ(why, "--state " + (dir_ / name).string() +
                       ": a recording cannot name a file with a blank or a # in its name");
    // Refused before the recording was begun.
    EXPECT_FALSE(fs::exists(dir_ / "run.replay")) << name;
    // Without a recording, nothing names it.
    EXPECT_NE(LiveSession::Create({{}, dir_ / name, dir_}, log_, why), nullptr) << name;
  }
  std::string why;
  EXPECT_NE(LiveSession::Create({dir_ / "run.replay", dir_ / "a-state_1.json", dir_}, log_, why),
            nullptr)
      << why;
}

TEST_F(Recording, WithoutADisplayTheProgramLeavesAnEarlierRecordingAsItWas) {
  const fs::path recording = dir_ / "r.replay";
  const std::string earlier = "# an earlier recording\ntime 1\npass 70\n";
  std::ofstream(recording, std::ios::binary) << earlier;
  const std::string command =
      "env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER " +
      std::string(FEXOS) + " --record " + recording.string() + " >/dev/null 2>&1 </dev/null";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);  // no display
  EXPECT_EQ(FileText(recording), earlier);
}

TEST_F(Recording, TheProgramRefusesAnUnwritableRecordingBeforeAnythingShows) {
  const fs::path out = dir_ / "out.txt";
  const fs::path err = dir_ / "err.txt";
  // No display is needed: the refusal comes first.
  const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(FEXOS) +
                              " --record " + (dir_ / "missing" / "r.replay").string() + " >" +
                              out.string() + " 2>" + err.string() + " </dev/null";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_EQ(FileText(out), "");
  EXPECT_EQ(FileText(err), "fexos: cannot write " + (dir_ / "missing" / "r.replay").string() +
                               ": No such file or directory\n");
}

// What is at the name of an output, or where it would go, is looked at before
// anything shows: only a regular file or nothing is written, in a folder open
// to writing, and never one file for two outputs (through a link as well).
TEST_F(Recording, RefusesOutputsItCouldNotWriteBeforeAnythingShows) {
  const fs::path fifo = dir_ / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
  std::ofstream(dir_ / "theirs.json") << "theirs";
  fs::create_symlink(dir_ / "theirs.json", dir_ / "link.json");
  fs::create_directory(dir_ / "folder");
  std::ofstream(dir_ / "old.replay") << "# old\n";
  fs::create_hard_link(dir_ / "old.replay", dir_ / "hard.json");
  fs::create_directory_symlink(dir_, dir_ / "here");
  const std::string notRegular = ": it is not a regular file";
  const struct {
    fs::path record;
    fs::path state;
    std::string why;
  } cases[] = {
      {{},
       dir_ / "missing" / "s.json",
       "cannot write " + (dir_ / "missing" / "s.json").string() + ": No such file or directory"},
      {{}, fifo, "cannot write " + fifo.string() + notRegular},
      {{}, dir_ / "link.json", "cannot write " + (dir_ / "link.json").string() + notRegular},
      {{}, dir_ / "folder", "cannot write " + (dir_ / "folder").string() + notRegular},
      {{}, "/dev/null", "cannot write /dev/null" + notRegular},
      {fifo, {}, "cannot write " + fifo.string() + notRegular},
      {dir_ / "link.json", {}, "cannot write " + (dir_ / "link.json").string() + notRegular},
      {"/dev/null", {}, "cannot write /dev/null" + notRegular},
      {dir_ / "r", dir_ / "r", "--record and --state name the same file, " + (dir_ / "r").string()},
      {dir_ / "r", dir_ / "folder" / ".." / "r",
       "--record and --state name the same file, " + (dir_ / "folder" / ".." / "r").string()},
      {dir_ / "old.replay", dir_ / "hard.json",
       "--record and --state name the same file, " + (dir_ / "hard.json").string()},
      {dir_ / "old.replay", dir_ / "here" / "old.replay",
       "--record and --state name the same file, " + (dir_ / "here" / "old.replay").string()},
  };
  const std::vector<std::string> before = Files();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.record.string() + " " + c.state.string());
    std::string why;
    EXPECT_EQ(LiveSession::Create({c.record, c.state, dir_}, log_, why), nullptr);
    EXPECT_EQ(why, c.why);
    EXPECT_EQ(Files(), before);
  }
  EXPECT_EQ(FileText(dir_ / "theirs.json"), "theirs");
  EXPECT_EQ(FileText(dir_ / "old.replay"), "# old\n");
  EXPECT_EQ(fs::status(fifo).type(), fs::file_type::fifo);

  // A folder closed to writing, which binds only an ordinary user.
  const testing::TempFolder open("fexos-live");
  const fs::path closed = open.Root() / "closed";
  fs::create_directory(closed);
  fs::permissions(open.Root(), fs::perms::all);
  fs::permissions(closed, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read |
                              fs::perms::others_exec);
  testing::ExpectAsOrdinaryUser([this, &closed] {
    std::string why;
    return LiveSession::Create({{}, closed / "s.json", closed}, log_, why) == nullptr &&
           why == "cannot write " + (closed / "s.json").string() + ": Permission denied";
  });
}

// A full disk (here a file size limit) during the run: the recording is cut
// back to its last whole pass and still replays, and says so; the final state
// leaves the old file as it was; a movie and a screenshot leave nothing, not
// even what they were written into beside their names.
TEST_F(Recording, AFullDiskLeavesEveryFileWholeOrAsItWas) {
  std::ofstream(dir_ / "live.json") << "the old state";
  std::map<int, Input> inputs = ASession();
  const std::string said =
      RunLiveSaying(std::move(inputs), {dir_ / "run.replay", dir_ / "live.json", dir_}, 150);
  EXPECT_EQ(Files(), (std::vector<std::string>{"live.json", "run.replay"})) << said;
  EXPECT_EQ(FileText(dir_ / "live.json"), "the old state");
  const std::string recording = FileText(dir_ / "run.replay");
  // Only the comment line had been written whole: no part of a line follows it.
  EXPECT_EQ(recording.rfind("# Recorded by fexos --record on ", 0), 0u) << recording;
  EXPECT_EQ(recording.find('\n'), recording.size() - 1) << recording;
  EXPECT_TRUE(ParseReplayScript(recording).errors.empty()) << recording;
  for (const std::string& line : std::vector<std::string>{
           "cannot write the movie " + (dir_ / "").string() + "fexos-",
           "cannot write a screenshot to ",
           "cannot write " + (dir_ / "live.json").string() + ": File too large",
           "the recording stopped: cannot write " + (dir_ / "run.replay").string() +
               ": File too large; it is cut back to its last whole pass, pass 0"}) {
    EXPECT_NE(said.find("fexos: " + line), std::string::npos) << line << "\n" << said;
  }
}

// An earlier recording of the name is emptied only once the run has really
// begun: a start-up that fails (here for want of a mouse, as one without a
// window would) leaves it as it was. A new one holds the comment line alone.
TEST_F(Recording, AnEarlierRecordingIsKeptUntilTheStartUpSucceeds) {
  const std::string earlier = "# an earlier recording\ntime 1\npass 70\n";
  MachineDescription noMouse;
  noMouse.HasMouseDriver = false;
  for (const bool startsUp : {false, true}) {
    SCOPED_TRACE(startsUp ? "starts up" : "fails to start up");
    std::ofstream(dir_ / "run.replay", std::ios::binary) << earlier;
    std::map<int, Input> inputs;
    inputs[2].keys = {std::string(kEscKey)};
    auto pc =
        std::make_unique<LivePc>(std::move(inputs), startsUp ? MachineDescription{} : noMouse);
    std::string why;
    const auto session = LiveSession::Create({dir_ / "run.replay", {}, dir_}, log_, why);
    ASSERT_NE(session, nullptr) << why;
    Keep(*pc, *session);
    EXPECT_EQ(FileText(dir_ / "run.replay"), earlier);
    ASSERT_EQ(pc->engine.Step(), startsUp ? Engine::Stepped::StartedUp : Engine::Stepped::Ended);
    if (!startsUp) {
      EXPECT_EQ(session->ExitCode(pc->engine.End()), 1);
      EXPECT_EQ(FileText(dir_ / "run.replay"), earlier);
      continue;
    }
    while (!pc->engine.Ended()) {
      pc->engine.Step();
    }
    EXPECT_EQ(session->ExitCode(pc->engine.End()), 0);
    EXPECT_EQ(FileText(dir_ / "run.replay").rfind("# Recorded by fexos --record on ", 0), 0u);
  }
}

// An output that cannot be written at the end is said, and the exit code says
// it was lost (as fexos-replay's does), whatever the shell's own was.
TEST_F(Recording, AnOutputLostAtTheEndIsTheExitCodes) {
  fs::create_directory(dir_ / "gone");
  std::map<int, Input> inputs;
  inputs[2].keys = {std::string(kEscKey)};
  auto pc = std::make_unique<LivePc>(std::move(inputs));
  std::string why;
  std::ostringstream log;
  const auto session = LiveSession::Create({{}, dir_ / "gone" / "state.json", dir_}, log, why);
  ASSERT_NE(session, nullptr) << why;
  Keep(*pc, *session);
  while (!pc->engine.Ended()) {
    pc->engine.Step();
  }
  fs::remove(dir_ / "gone");  // the folder went during the run
  EXPECT_EQ(session->ExitCode(pc->engine.End()), kOutputLostExitCode);
  EXPECT_EQ(log.str(), "fexos: cannot write " + (dir_ / "gone" / "state.json").string() +
                           ": No such file or directory\n");
}

// A movie made while a session plays ends at a seek, whose passes are not
// shown: the replay of the recording, taken over after the seek, makes the
// same movie, byte for byte.
TEST_F(Recording, AMovieEndsAtASeekAndItsReplayIsTheSame) {
  const SessionRead read = ReadSession(
      "time 777\nmouse 150 40\npass 30\ndown\npass 2\nmouse 200 90\npass 60\nup\npass 300\n", "s");
  ASSERT_EQ(read.error, "");
  auto pc = std::make_unique<LivePc>(std::map<int, Input>{});
  pc->host.SetTimeOfDay(777);
  std::string why;
  const auto session = LiveSession::Create({dir_ / "run.replay", {}, dir_}, log_, why);
  ASSERT_NE(session, nullptr) << why;
  pc->engine.Play(read.session, AtSessionEnd::Pause);
  Keep(*pc, *session);
  Engine& engine = pc->engine;
  for (int step = 0; step <= 20; ++step) {
    engine.Step();
  }
  engine.Ask(PictureRequest::ToggleMovie);
  for (int step = 0; step < 20; ++step) {
    engine.Step();
  }
  engine.Command({PlayerCommand::ToPass, 200});
  while (engine.Status().seeking) {
    engine.Step();
  }
  EXPECT_NE(log_.str().find("fexos: movie written to "), std::string::npos) << log_.str();
  engine.Command({PlayerCommand::TakeOver});
  pc->host.PushKey(std::string(kEscKey));
  while (!engine.Ended()) {
    engine.Step();
  }
  EXPECT_EQ(session->ExitCode(engine.End()), 0);
  std::vector<std::string> movies;
  for (const std::string& name : Files()) {
    if (name.ends_with(".gif")) {
      movies.push_back(name);
    }
  }
  ASSERT_EQ(movies.size(), 1u);
  const std::string live = FileText(dir_ / movies[0]);
  fs::remove(dir_ / movies[0]);
  const ReplayScript script = ParseReplayScript(FileText(dir_ / "run.replay"));
  ASSERT_TRUE(script.errors.empty());
  auto runner = std::make_unique<ReplayRunner>(script.setup, OutputFolder::Anywhere());
  std::ostringstream errors;
  for (const ReplayCommand& command : script.commands) {
    runner->Do(command, "run.replay", errors);
  }
  EXPECT_EQ(runner->Finish("run.replay", errors), 0);
  EXPECT_EQ(errors.str(), "");
  EXPECT_TRUE(FileText(dir_ / movies[0]) == live);
}

// A live movie is made beside its name and takes it only once it is whole,
// so a run killed during it leaves no cut GIF under the name.
TEST_F(Recording, AMovieTakesItsNameOnlyWhenWhole) {
  std::map<int, Input> inputs;
  inputs[3].requests = {PictureRequest::ToggleMovie};
  inputs[9].keys = {std::string(kEscKey)};
  auto pc = std::make_unique<LivePc>(std::move(inputs));
  std::string why;
  std::ostringstream log;
  const auto session = LiveSession::Create({{}, {}, dir_}, log, why);
  ASSERT_NE(session, nullptr) << why;
  RunToEnd(*pc, *session, [&](int pass) {
    if (pass == 5) {
      const std::vector<std::string> during = Files();
      ASSERT_EQ(during.size(), 1u);
      EXPECT_EQ(during[0].rfind(".fexos-", 0), 0u) << during[0];
    }
  });
  const std::vector<std::string> after = Files();
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after[0].rfind("fexos-", 0), 0u) << after[0];
  EXPECT_TRUE(ReadGif(dir_ / after[0]).has_value());
}

// A movie begun as memory runs out (its file made, the movie not) leaves
// nothing beside its name once the session has gone, as it goes when the
// program ends out of memory. The limit is stepped through what starting a
// movie takes, so that it runs out at each allocation in turn. (The
// sanitizers' reservations do not fit under such a limit.)
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FEXOS_TEST_SANITIZED
#endif
#endif
#if !defined(__SANITIZE_ADDRESS__) && !defined(FEXOS_TEST_SANITIZED)
TEST_F(Recording, AMovieBegunAsMemoryRunsOutLeavesNothingBeside) {
  constexpr int kOutOfMemory = 1;
  constexpr int kStray = 2;
  int outOfMemory = 0;
  for (rlim_t more = 0; more <= 1024 * 1024; more += 16 * 1024) {
    SCOPED_TRACE(more);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      std::map<int, Input> inputs;
      inputs[3].keys = {std::string(kEscKey)};
      auto pc = std::make_unique<LivePc>(std::move(inputs));
      std::string why;
      std::ostringstream log;
      auto session = LiveSession::Create({{}, {}, dir_}, log, why);
      Keep(*pc, *session);
      bool ranOut = pc->engine.Step() != Engine::Stepped::StartedUp;
      try {
        const testing::MemoryLimit limit(more);
        pc->engine.Ask(PictureRequest::ToggleMovie);
      } catch (const std::bad_alloc&) {
        ranOut = true;
      }
      session.reset();
      for (const auto& entry : fs::directory_iterator(dir_)) {
        if (entry.path().filename().string().rfind(".fexos-", 0) == 0) {
          _exit(kStray);
        }
      }
      _exit(ranOut ? kOutOfMemory : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_NE(WEXITSTATUS(status), kStray);
    outOfMemory += WEXITSTATUS(status) == kOutOfMemory ? 1 : 0;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      fs::remove(entry.path());  // a movie that was made
    }
  }
  EXPECT_GT(outOfMemory, 0);
}
#endif

// Screenshots that cannot be written (no file may grow past 0 bytes) leave
// nothing under the names they claimed.
TEST_F(Recording, APictureThatCannotBeWrittenLeavesNoFileBehind) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const rlimit none{0, 0};
    std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of ending the child
    setrlimit(RLIMIT_FSIZE, &none);
    std::map<int, Input> inputs;
    inputs[3].requests = {PictureRequest::Screenshot};
    inputs[4].requests = {PictureRequest::ScreenshotNoPointer};
    inputs[6].keys = {std::string(kEscKey)};
    auto pc = std::make_unique<LivePc>(std::move(inputs));
    std::string why;
    std::ostringstream log;
    const auto session = LiveSession::Create(LiveOptions{{}, {}, dir_}, log, why);
    if (!session) {
      _exit(4);
    }
    RunToEnd(*pc, *session, [](int) {});
    const std::string said = log.str();
    const std::size_t first = said.find("fexos: cannot write a screenshot");
    const bool both = first != std::string::npos &&
                      said.find("fexos: cannot write a screenshot", first + 1) != std::string::npos;
    _exit(both ? 0 : 3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the session did not say both screenshots failed";
  EXPECT_EQ(Files(), std::vector<std::string>{});
}

}  // namespace
}  // namespace fex
