// The engine playing a session, held to fexos-replay's pictures of the same
// passes: played on, paused, a pass forward and back, seeks forward and back
// (to the start and the end too), the speeds, a take-over whose recording
// replays to the same picture with the screenshots asked on the way, and a
// live run to its Esc.

#include "engine/Engine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/HostControls.h"
#include "engine/Keyframes.h"
#include "engine/MadeBy.h"
#include "formats/FileReplace.h"
#include "formats/IndexedPng.h"
#include "formats/StateJson.h"
#include "hosts/headless/HeadlessPc.h"
#include "pc/DataFolder.h"
#include "pc/Keyboard.h"
#include "script/ReplayScript.h"
#include "script/Session.h"
#include "tests/support/FileText.h"
#include "tests/support/TempFolder.h"
#include "tools/replay/ReplayRunner.h"

namespace fex {
namespace {

namespace fs = std::filesystem;

// Program 2's title dragged about, a click on program 1's window behind it,
// keys that wait their turn, the pointer off the screen: six rounds of 210
// passes, more than two keyframes apart. The button is held down from pass
// 30 to 72 of each round.
std::string ASession() {
  std::string script = "time 4242\nmouse 150 40\npass 0\n";
  for (int round = 0; round < 6; ++round) {
    script += "pass 30\ndown\npass 2\nmouse " + std::to_string(170 + 10 * round) + " " +
              std::to_string(60 + round) + "\npass 40\nup\npass 20\n";
    script += "mouse 60 60\ndown\npass\nup\nkey a\nkey tab\npass 60\nmouse 400 -5\npass 57\n";
  }
  return script;
}
constexpr int64_t kSessionPasses = 6 * 210;
// Keyframes nearer than the hosts' own, for a session this short.
constexpr int64_t kKeyframeInterval = 500;

uint64_t DigestOf(std::span<const uint8_t> picture) {
  uint64_t hash = 1469598103934665603ull;
  for (const uint8_t pixel : picture) {
    hash = (hash ^ pixel) * 1099511628211ull;
  }
  return hash;
}

// What fexos-replay shows after each pass of the script, one pass at a time:
// [0] after start-up.
std::vector<uint64_t> ReplayedPictures(const std::string& script) {
  const ReplayScript parsed = ParseReplayScript(script);
  EXPECT_TRUE(parsed.errors.empty());
  auto runner = std::make_unique<ReplayRunner>(parsed.setup);
  std::ostringstream errors;
  std::vector<uint64_t> pictures;
  for (ReplayCommand command : parsed.commands) {
    if (command.verb != ReplayVerb::Pass) {
      runner->Do(command, "s", errors);
      continue;
    }
    const int32_t count = command.x;
    command.x = 0;
    runner->Do(command, "s", errors);
    if (pictures.empty()) {
      pictures.push_back(DigestOf(runner->engine().Seen(true)));
    }
    command.x = 1;
    for (int32_t i = 0; i < count; ++i) {
      runner->Do(command, "s", errors);
      pictures.push_back(DigestOf(runner->engine().Seen(true)));
    }
  }
  EXPECT_EQ(errors.str(), "");
  return pictures;
}

const std::vector<uint64_t>& SessionPictures() {
  static const std::vector<uint64_t> pictures = ReplayedPictures(ASession());
  return pictures;
}

// What the engine asked of its host, in order.
class LoggedControls final : public HostControls {
 public:
  void SetSpeed(int speed) override { calls.push_back("speed " + std::to_string(speed)); }
  void SetQuiet(bool quiet) override { calls.push_back(quiet ? "quiet" : "shown"); }
  void SetUserInput(bool on) override { calls.push_back(on ? "input on" : "input off"); }
  void ShowNow() override { calls.push_back("show now"); }
  std::vector<std::string> calls;
};

// A session played by the engine on a headless PC, started up.
struct Played {
  explicit Played(const std::string& script, AtSessionEnd atEnd = AtSessionEnd::Pause) {
    SessionRead read = ReadSession(script, "s");
    EXPECT_EQ(read.error, "");
    session = std::move(read.session);
    pc = std::make_unique<HeadlessPc>(ShippedDriveD().value(), session.setup.machine);
    pc->host.SetTimeOfDay(session.setup.timeOfDay);
    engine = std::make_unique<Engine>(pc->platform, controls, kKeyframeInterval);
    engine->Play(session, atEnd);
  }
  uint64_t Shown() { return DigestOf(engine->Seen(true)); }
  int64_t At() const { return engine->Status().played; }
  // Steps until the seek asked has shown its pass.
  void Seek(const PlayerOrder& order) {
    engine->Command(order);
    while (engine->Status().seeking) {
      engine->Step();
    }
  }

  Session session;
  std::unique_ptr<HeadlessPc> pc;
  LoggedControls controls;
  std::unique_ptr<Engine> engine;
};

TEST(Engine, PlaysEveryPassAsTheReplayShowsItAndStandsAtTheEnd) {
  const std::vector<uint64_t>& replayed = SessionPictures();
  ASSERT_EQ(replayed.size(), kSessionPasses + 1);
  Played played(ASession());
  EXPECT_EQ(played.controls.calls, std::vector<std::string>{"input off"});
  ASSERT_EQ(played.engine->Step(), Engine::Stepped::StartedUp);
  EXPECT_EQ(played.Shown(), replayed[0]);
  while (played.engine->Step() == Engine::Stepped::Pass) {
    ASSERT_EQ(played.Shown(), replayed[static_cast<std::size_t>(played.At())])
        << "pass " << played.At();
  }
  EXPECT_EQ(played.At(), kSessionPasses);
  EXPECT_EQ(played.engine->Status().mode, EngineMode::Paused);
  EXPECT_FALSE(played.engine->Due());
  // A keyframe at the start and every interval after it, as it played.
  EXPECT_EQ(played.engine->keyframes().Count(),
            static_cast<std::size_t>(kSessionPasses / kKeyframeInterval + 1));
}

TEST(Engine, PausesAndStepsAPassEitherWay) {
  const std::vector<uint64_t>& replayed = SessionPictures();
  Played played(ASession());
  played.engine->Step();
  played.engine->Command({PlayerCommand::Pause});
  EXPECT_EQ(played.engine->Step(), Engine::Stepped::Nothing);
  EXPECT_EQ(played.At(), 0);
  played.engine->Command({PlayerCommand::PassForward});
  played.engine->Command({PlayerCommand::PassForward});
  EXPECT_EQ(played.engine->Step(), Engine::Stepped::Pass);
  EXPECT_EQ(played.engine->Step(), Engine::Stepped::Pass);
  EXPECT_EQ(played.engine->Step(), Engine::Stepped::Nothing);
  EXPECT_EQ(played.At(), 2);
  EXPECT_EQ(played.Shown(), replayed[2]);
  // Space plays on, and pauses again.
  played.engine->Command({PlayerCommand::PlayPause});
  EXPECT_EQ(played.engine->Status().mode, EngineMode::Playing);
  EXPECT_EQ(played.engine->Step(), Engine::Stepped::Pass);
  played.engine->Command({PlayerCommand::PlayPause});
  EXPECT_EQ(played.engine->Step(), Engine::Stepped::Nothing);
  EXPECT_EQ(played.At(), 3);
  for (const int64_t back : {2, 1, 0, 0}) {
    played.Seek({PlayerCommand::PassBack});
    EXPECT_EQ(played.At(), back);
    EXPECT_EQ(played.Shown(), replayed[static_cast<std::size_t>(back)]) << back;
    EXPECT_EQ(played.engine->Status().mode, EngineMode::Paused);
  }
  // Stepped back while playing, it stands paused.
  played.engine->Command({PlayerCommand::Play});
  played.engine->Step();
  played.Seek({PlayerCommand::PassBack});
  EXPECT_EQ(played.engine->Status().mode, EngineMode::Paused);
  EXPECT_EQ(played.At(), 0);
}

TEST(Engine, SeeksToAnyPassForwardAndBack) {
  const std::vector<uint64_t>& replayed = SessionPictures();
  Played played(ASession());
  played.engine->Step();
  played.engine->Command({PlayerCommand::Pause});
  struct Case {
    PlayerOrder order;
    int64_t pass;
  };
  const Case cases[] = {
      {{PlayerCommand::ToPass, 700}, 700},  // forward, past a keyframe
      {{PlayerCommand::ToPass, 600}, 600},  // back, from the keyframe before it
      {{PlayerCommand::ToEnd}, kSessionPasses},
      {{PlayerCommand::ToStart}, 0},
      {{PlayerCommand::ToTenth, 5}, kSessionPasses / 2},
      {{PlayerCommand::Forward}, kSessionPasses / 2 + kPlayerJumpPasses},
      {{PlayerCommand::Back}, kSessionPasses / 2},
      {{PlayerCommand::Back}, kSessionPasses / 2 - kPlayerJumpPasses},
      {{PlayerCommand::ToPass, 100}, 100},
      {{PlayerCommand::Back}, 0},  // not before the start
      {{PlayerCommand::ToPass, 99999}, kSessionPasses},
      {{PlayerCommand::Forward}, kSessionPasses},  // nor past the end
      {{PlayerCommand::ToPass, -5}, 0},
      {{PlayerCommand::ToTenth, 9}, kSessionPasses * 9 / 10},
      {{PlayerCommand::ToTenth, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("to " + std::to_string(c.pass));
    played.controls.calls.clear();
    played.Seek(c.order);
    EXPECT_EQ(played.At(), c.pass);
    EXPECT_EQ(played.Shown(), replayed[static_cast<std::size_t>(c.pass)]);
    // Quiet on the way, the picture shown whole once there.
    EXPECT_EQ(played.controls.calls, (std::vector<std::string>{"quiet", "shown", "show now"}));
    EXPECT_EQ(played.engine->Status().mode, EngineMode::Paused);
  }
  // Played on from a seek, the passes after it are the replay's.
  played.Seek({PlayerCommand::ToPass, 1000});
  played.engine->Command({PlayerCommand::Play});
  for (int pass = 1; pass <= 5; ++pass) {
    EXPECT_EQ(played.engine->Step(), Engine::Stepped::Pass);
    EXPECT_EQ(played.Shown(), replayed[static_cast<std::size_t>(1000 + pass)]);
  }
  // A seek while playing plays on from there.
  played.Seek({PlayerCommand::ToPass, 200});
  EXPECT_EQ(played.engine->Status().mode, EngineMode::Playing);
  EXPECT_EQ(played.engine->Step(), Engine::Stepped::Pass);
  EXPECT_EQ(played.At(), 201);
}

// A run of its own over the session builds the keyframes before the
// player gets there, and a seek restores them into the player's shell.
TEST(Engine, BuildsTheKeyframesAheadOnARunOfItsOwn) {
  const std::vector<uint64_t>& replayed = SessionPictures();
  Played played(ASession());
  HeadlessPc background(ShippedDriveD().value(), played.session.setup.machine);
  background.host.SetTimeOfDay(played.session.setup.timeOfDay);
  played.engine->BuildAheadOn(background.platform);
  EXPECT_EQ(played.engine->Step(), Engine::Stepped::StartedUp);
  played.engine->Command({PlayerCommand::Pause});
  int slices = 0;
  while (played.engine->BuildAhead(300)) {
    ++slices;
  }
  EXPECT_EQ(slices, 4);  // 1260 passes
  EXPECT_FALSE(played.engine->BuildAhead(300));
  EXPECT_EQ(played.engine->keyframes().Count(), 3u);
  EXPECT_EQ(played.At(), 0);
  for (const int64_t pass : {1100, 520, 1000, 3}) {
    played.Seek({PlayerCommand::ToPass, pass});
    EXPECT_EQ(played.Shown(), replayed[static_cast<std::size_t>(pass)]) << pass;
  }
}

// A seek asked before start-up runs once the shell has started.
TEST(Engine, SeeksAskedBeforeStartUpRunAfterIt) {
  Played played(ASession());
  played.engine->Command({PlayerCommand::Pause});
  played.engine->Command({PlayerCommand::ToPass, 300});
  EXPECT_EQ(played.engine->Step(), Engine::Stepped::StartedUp);
  EXPECT_TRUE(played.engine->Status().seeking);
  while (played.engine->Status().seeking) {
    played.engine->Step();
  }
  EXPECT_EQ(played.At(), 300);
  EXPECT_EQ(played.Shown(), SessionPictures()[300]);
  EXPECT_EQ(played.engine->Status().mode, EngineMode::Paused);
}

TEST(Engine, GoesThroughTheSpeedsAndPacesLiveAtTheDisplaysOwn) {
  Played played(ASession());
  played.engine->Step();
  played.controls.calls.clear();
  const std::vector<std::pair<PlayerCommand, int>> steps = {
      {PlayerCommand::Faster, 2}, {PlayerCommand::Faster, 4}, {PlayerCommand::Faster, 0},
      {PlayerCommand::Faster, 0}, {PlayerCommand::Slower, 4}, {PlayerCommand::Slower, 2},
      {PlayerCommand::Slower, 1}, {PlayerCommand::Slower, 1},
  };
  for (const auto& [command, speed] : steps) {
    played.engine->Command({command});
    EXPECT_EQ(played.engine->Status().speed, speed);
  }
  played.engine->Command({PlayerCommand::Speed, 3});  // no such speed
  EXPECT_EQ(played.engine->Status().speed, 1);
  played.engine->Command({PlayerCommand::Speed, 4});
  EXPECT_EQ(played.controls.calls,
            (std::vector<std::string>{"speed 2", "speed 4", "speed 0", "speed 0", "speed 4",
                                      "speed 2", "speed 1", "speed 1", "speed 4"}));
  played.controls.calls.clear();
  played.engine->Command({PlayerCommand::TakeOver});
  EXPECT_EQ(played.engine->Status().mode, EngineMode::TakenOver);
  EXPECT_EQ(played.controls.calls, (std::vector<std::string>{"shown", "speed 1", "input on"}));
  // Live, the player's commands do nothing.
  played.engine->Command({PlayerCommand::Pause});
  played.engine->Command({PlayerCommand::ToStart});
  EXPECT_EQ(played.engine->Status().mode, EngineMode::TakenOver);
  EXPECT_EQ(played.engine->Step(), Engine::Stepped::Pass);
  EXPECT_EQ(played.At(), 0);
}

// The window's player goes live at the session's end; a stop asked while
// paused is the shell's to read, live.
TEST(Engine, GoesLiveAtTheEndOrOnAStop) {
  Played window(ASession(), AtSessionEnd::GoLive);
  window.engine->Step();
  window.Seek({PlayerCommand::ToEnd});
  EXPECT_EQ(window.engine->Status().mode, EngineMode::Paused);  // a seek stands there
  EXPECT_FALSE(window.engine->Due());
  window.engine->Command({PlayerCommand::Play});
  EXPECT_EQ(window.engine->Step(), Engine::Stepped::Pass);
  EXPECT_EQ(window.engine->Status().mode, EngineMode::TakenOver);

  // Its recording holds the stop's Esc where the shell read it, and
  // replays to the same end.
  const testing::TempFolder folder("fexos-engine");
  Played stopped(ASession(), AtSessionEnd::GoLive);
  std::string why;
  auto recorder = ScriptRecorder::Create(folder.Root() / "run.replay", MadeBy("a test"), why);
  ASSERT_NE(recorder, nullptr) << why;
  stopped.engine->Record(std::move(recorder));
  stopped.engine->Step();
  stopped.Seek({PlayerCommand::ToPass, 40});
  stopped.engine->Command({PlayerCommand::Pause});
  EXPECT_FALSE(stopped.engine->Due());
  stopped.pc->host.RequestStop();
  EXPECT_TRUE(stopped.engine->Due());
  EXPECT_EQ(stopped.engine->Step(), Engine::Stepped::Ended);
  EXPECT_EQ(stopped.engine->Status().mode, EngineMode::TakenOver);
  EXPECT_EQ(stopped.engine->End(), 0);
  const uint64_t seen = stopped.Shown();
  const std::string state = StateJson(stopped.engine->system()).dump(2);
  stopped.engine.reset();
  const std::string script = FileText(folder.Root() / "run.replay");
  EXPECT_NE(script.find("key esc\npass\n"), std::string::npos) << script;
  const ReplayScript parsed = ParseReplayScript(script);
  ASSERT_TRUE(parsed.errors.empty()) << script;
  auto runner = std::make_unique<ReplayRunner>(parsed.setup);
  std::ostringstream errors;
  runner->Run(parsed.commands, "run.replay", errors);
  EXPECT_EQ(DigestOf(runner->engine().Seen(true)), seen);
  EXPECT_TRUE(StateJson(runner->engine().system()).dump(2) == state);
}

// Writes each screenshot asked for as fexos --record does, under the name
// its recorded line gives with "live-" in front.
class ShotKeeper final : public PictureKeeper {
 public:
  explicit ShotKeeper(fs::path dir) : dir_(std::move(dir)) {}
  void AfterPass(Engine&) override { ++passes; }
  void BeforeSeek(Engine&) override { ++seeks; }
  void Do(PictureRequest, Engine& engine) override {
    const std::string name = "at-" + std::to_string(engine.Status().played) + ".png";
    EXPECT_TRUE(WriteLayerPng(dir_ / ("live-" + name), engine.Seen(true)));
    engine.RecordLine("shot " + (dir_ / name).string());
  }
  void End(Engine& engine) override { engine.RecordLine("state " + (dir_ / "end.json").string()); }
  int passes = 0;
  int seeks = 0;

 private:
  fs::path dir_;
};

// Seeks there and back with screenshots on the way, the session taken over
// in the middle of a drag, live passes, Esc: the recording replays to the
// picture and the state the engine ended with, and writes the screenshots of
// the passes it holds again, byte for byte.
TEST(Engine, ARecordingAfterATakeOverReplaysToTheSamePicture) {
  const testing::TempFolder folder("fexos-engine");
  const fs::path dir = folder.Root();
  Played played(ASession());
  std::string why;
  auto recorder = ScriptRecorder::Create(dir / "run.replay", MadeBy("a test"), why);
  ASSERT_NE(recorder, nullptr) << why;
  played.engine->Record(std::move(recorder));
  ShotKeeper keeper(dir);
  played.engine->Keep(keeper);
  Engine& engine = *played.engine;
  engine.Step();
  engine.Command({PlayerCommand::Pause});
  engine.Ask(PictureRequest::Screenshot);  // the desktop as started up
  played.Seek({PlayerCommand::ToPass, 20});
  engine.Ask(PictureRequest::Screenshot);
  // Past the take-over: not in the recording.
  played.Seek({PlayerCommand::ToPass, 300});
  engine.Ask(PictureRequest::Screenshot);
  played.Seek({PlayerCommand::ToPass, 900});
  engine.Ask(PictureRequest::Screenshot);
  played.Seek({PlayerCommand::ToPass, 49});
  engine.Ask(PictureRequest::Screenshot);
  // The recording so far, as a page hands it out while the session plays,
  // replays to this pass.
  std::string why2;
  ASSERT_TRUE(engine.FlushRecording(why2)) << why2;
  {
    const std::string soFar = FileText(dir / "run.replay") + engine.PlayedScript();
    const ReplayScript parsed = ParseReplayScript(soFar);
    ASSERT_TRUE(parsed.errors.empty()) << soFar;
    auto runner = std::make_unique<ReplayRunner>(parsed.setup, OutputFolder::Anywhere(dir / "x"));
    std::ostringstream errors;
    for (const ReplayCommand& command : parsed.commands) {
      if (command.verb != ReplayVerb::Shot) {
        runner->Do(command, "so far", errors);
      }
    }
    EXPECT_EQ(DigestOf(runner->engine().Seen(true)), SessionPictures()[49]) << soFar;
  }
  engine.Command({PlayerCommand::PassForward});
  engine.Step();
  EXPECT_EQ(keeper.passes, 1);  // the seeks' passes are not shown
  EXPECT_EQ(keeper.seeks, 4);
  ASSERT_EQ(played.At(), 50);
  ASSERT_TRUE(played.pc->host.Mouse().LeftDown());  // the session drags program 2's window here
  engine.Command({PlayerCommand::TakeOver});

  // The user's button is up and the pointer elsewhere: the first live pass
  // lets the window go where the session had it. A press on the front
  // window's title then drags it.
  HeadlessHost& host = played.pc->host;
  host.SetLeftButton(false);
  host.SetMouse(100, 150);
  engine.Step();
  const Interaction& interaction = engine.system().interaction;
  const int16_t left = interaction.FrontX1;
  host.SetMouse((interaction.FrontX1 + interaction.FrontX2) / 2, interaction.FrontY1 - 10);
  engine.Step();
  host.SetLeftButton(true);
  engine.Step();
  host.SetMouse(interaction.FrontX1 + 60, interaction.FrontY1 + 30);
  host.PushKey(std::string(kTabKey));
  engine.Step();
  engine.Ask(PictureRequest::Screenshot);
  for (int pass = 0; pass < 5; ++pass) {
    engine.Step();
  }
  EXPECT_NE(engine.system().interaction.FrontX1, left);  // dragged
  host.SetLeftButton(false);
  host.PushKey(std::string(kEscKey));
  while (!engine.Ended()) {
    engine.Step();
  }
  EXPECT_EQ(engine.End(), 0);
  const uint64_t seen = DigestOf(engine.Seen(true));
  const std::string state = StateJson(engine.system()).dump(2) + "\n";
  played.engine.reset();  // the recording written whole

  const std::string script = FileText(dir / "run.replay");
  EXPECT_EQ(script.rfind("# Recorded by a test on ", 0), 0u) << script;
  EXPECT_EQ(script.find("at-300"), std::string::npos) << script;
  EXPECT_EQ(script.find("at-900"), std::string::npos) << script;
  const ReplayScript parsed = ParseReplayScript(script);
  ASSERT_TRUE(parsed.errors.empty()) << script;
  auto runner = std::make_unique<ReplayRunner>(parsed.setup, OutputFolder::Anywhere());
  std::ostringstream errors;
  for (const ReplayCommand& command : parsed.commands) {
    runner->Do(command, "run.replay", errors);
  }
  EXPECT_EQ(runner->Finish("run.replay", errors), 0);
  EXPECT_EQ(errors.str(), "");
  EXPECT_EQ(DigestOf(runner->engine().Seen(true)), seen);
  EXPECT_TRUE(FileText(dir / "end.json") == state);
  for (const char* shot : {"at-0.png", "at-20.png", "at-49.png", "at-50.png"}) {
    EXPECT_TRUE(fs::exists(dir / shot)) << shot;
    EXPECT_TRUE(FileText(dir / shot) == FileText(dir / (std::string("live-") + shot))) << shot;
  }
  EXPECT_FALSE(fs::exists(dir / "at-300.png"));
  EXPECT_FALSE(fs::exists(dir / "at-900.png"));
}

// What the script replays to (its shots written), and the passes it runs.
uint64_t ReplayedTo(const std::string& script, int64_t& passes) {
  const ReplayScript parsed = ParseReplayScript(script);
  EXPECT_TRUE(parsed.errors.empty()) << script;
  auto runner = std::make_unique<ReplayRunner>(parsed.setup, OutputFolder::Anywhere());
  std::ostringstream errors;
  passes = 0;
  for (const ReplayCommand& command : parsed.commands) {
    runner->Do(command, "run.replay", errors);
    if (command.verb == ReplayVerb::Pass && command.x > 0) {
      passes += command.x;
    }
  }
  EXPECT_EQ(errors.str(), "");
  return DigestOf(runner->engine().Seen(true));
}

// The window's recording while a session plays, as a run killed just after
// a flush leaves it: it replays to the pass played, with the screenshot
// taken on the way, played on, seeked back, a pass back and forward again.
// Taken over, the recording ends as one never flushed so: byte for byte.
TEST(Engine, ARecordingFlushedWhileASessionPlaysReplaysToThePassPlayed) {
  const testing::TempFolder folder("fexos-engine");
  const fs::path dir = folder.Root();
  const auto run = [&dir](const std::string& name, Engine::Flushed flushed) -> std::string {
    Played played(ASession());
    std::string why;
    auto recorder = ScriptRecorder::Create(dir / name, MadeBy("a test"), why);
    EXPECT_NE(recorder, nullptr) << why;
    played.engine->Record(std::move(recorder));
    ShotKeeper keeper(dir);
    played.engine->Keep(keeper);
    Engine& engine = *played.engine;
    engine.Step();
    struct Case {
      PlayerOrder order;  // PassForward: played on, `passes` of them
      int64_t passes;
      int64_t at;
    };
    const Case cases[] = {
        {{PlayerCommand::PassForward}, 40, 40},   // in a drag; a screenshot here
        {{PlayerCommand::PassForward}, 95, 135},  // the `pass N` of the last flush longer
        {{PlayerCommand::ToPass, 600}, 0, 600},   // past a keyframe
        {{PlayerCommand::ToPass, 100}, 0, 100},   // back, the screenshot before it
        {{PlayerCommand::ToPass, 20}, 0, 20},     // back before the screenshot
        {{PlayerCommand::PassBack}, 0, 19},
        {{PlayerCommand::PassForward}, 31, 50},  // on past it again
        {{PlayerCommand::PassForward}, 0, 50},   // nothing played since the last flush
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(name + " at " + std::to_string(c.at));
      if (c.order.command == PlayerCommand::PassForward) {
        for (int64_t pass = 0; pass < c.passes; ++pass) {
          engine.Command(c.order);
          engine.Step();
        }
      } else {
        played.Seek(c.order);
      }
      EXPECT_EQ(played.At(), c.at);
      if (c.at == 40) {
        engine.Ask(PictureRequest::Screenshot);
      }
      EXPECT_TRUE(engine.FlushRecording(why, flushed)) << why;
      if (flushed == Engine::Flushed::WithPlayedLines) {
        const std::string script = FileText(dir / name);
        int64_t passes = 0;
        EXPECT_EQ(ReplayedTo(script, passes), SessionPictures()[static_cast<std::size_t>(c.at)])
            << script;
        EXPECT_EQ(passes, c.at) << script;
        EXPECT_EQ(script.find("at-40.png") != std::string::npos, c.at >= 40) << script;
        if (c.at >= 40) {
          EXPECT_TRUE(FileText(dir / "at-40.png") == FileText(dir / "live-at-40.png"));
          fs::remove(dir / "at-40.png");
        }
      }
    }
    engine.Command({PlayerCommand::TakeOver});
    played.pc->host.SetMouse(30, 30);
    engine.Step();
    EXPECT_TRUE(engine.FlushRecording(why, flushed)) << why;
    engine.Step();
    played.pc->host.PushKey(std::string(kEscKey));
    while (!engine.Ended()) {
      engine.Step();
    }
    EXPECT_EQ(engine.End(), 0);
    const uint64_t seen = played.Shown();
    played.engine.reset();
    const std::string script = FileText(dir / name);
    int64_t passes = 0;
    EXPECT_EQ(ReplayedTo(script, passes), seen) << script;
    // But for its first line, which says when.
    return script.substr(script.find('\n'));
  };
  const std::string flushedAsItPlayed = run("played.replay", Engine::Flushed::WithPlayedLines);
  EXPECT_EQ(flushedAsItPlayed, run("today.replay", Engine::Flushed::Recorded));
}

// Taken over before its start-up, a session plays nothing: its input is
// neither fed nor recorded, and the recording replays to the same picture.
TEST(Engine, ATakeOverBeforeStartUpPlaysNothing) {
  const testing::TempFolder folder("fexos-engine");
  Played played("time 5\nkey tab\nmouse 150 40\npass 10\n");
  std::string why;
  auto recorder = ScriptRecorder::Create(folder.Root() / "run.replay", MadeBy("a test"), why);
  ASSERT_NE(recorder, nullptr) << why;
  played.engine->Record(std::move(recorder));
  played.engine->Command({PlayerCommand::TakeOver});
  EXPECT_EQ(played.engine->Step(), Engine::Stepped::StartedUp);
  played.pc->host.SetMouse(30, 30);
  played.engine->Step();
  played.pc->host.PushKey(std::string(kEscKey));
  while (!played.engine->Ended()) {
    played.engine->Step();
  }
  EXPECT_EQ(played.engine->End(), 0);
  const uint64_t seen = played.Shown();
  played.engine.reset();
  const std::string script = FileText(folder.Root() / "run.replay");
  EXPECT_EQ(script.find("key tab"), std::string::npos) << script;
  const ReplayScript parsed = ParseReplayScript(script);
  ASSERT_TRUE(parsed.errors.empty()) << script;
  auto runner = std::make_unique<ReplayRunner>(parsed.setup);
  std::ostringstream errors;
  runner->Run(parsed.commands, "run.replay", errors);
  EXPECT_EQ(DigestOf(runner->engine().Seen(true)), seen);
}

// A run without a session: every key the shell's, Esc ends it with exit
// code 0; a failed start-up ends with 1 and its line on the console.
TEST(Engine, RunsALiveShellToItsEsc) {
  auto pc = std::make_unique<HeadlessPc>(ShippedDriveD().value());
  LoggedControls controls;
  auto engine = std::make_unique<Engine>(pc->platform, controls);
  EXPECT_TRUE(engine->Due());
  EXPECT_EQ(engine->Step(), Engine::Stepped::StartedUp);
  EXPECT_EQ(engine->Step(), Engine::Stepped::Pass);
  pc->host.PushKey(std::string(kEscKey));
  EXPECT_EQ(engine->Step(), Engine::Stepped::Ended);
  EXPECT_FALSE(engine->Due());
  EXPECT_EQ(engine->Step(), Engine::Stepped::Nothing);
  EXPECT_EQ(engine->End(), 0);
  EXPECT_EQ(pc->console.CursorRow(), 1);
  EXPECT_FALSE(pc->host.DisplayOpen());
  EXPECT_EQ(engine->Status().mode, EngineMode::Live);
  EXPECT_TRUE(controls.calls.empty());

  auto noMouse = std::make_unique<HeadlessPc>(ShippedDriveD().value(),
                                              MachineDescription{.HasMouseDriver = false});
  auto failed = std::make_unique<Engine>(noMouse->platform, controls);
  EXPECT_EQ(failed->Step(), Engine::Stepped::Ended);
  EXPECT_EQ(failed->End(), 1);
  EXPECT_EQ(noMouse->console.Row(3), "FATAL error:  FEX OS V0.1 can not find a mouse!");
}

}  // namespace
}  // namespace fex
