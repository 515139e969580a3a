#include "programs/fexos-web/PagePlayer.h"

#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "engine/Engine.h"
#include "engine/Keyframes.h"
#include "engine/MadeBy.h"
#include "engine/PlayerCommand.h"
#include "hosts/headless/HeadlessPc.h"
#include "hosts/web/DomKeys.h"
#include "hosts/web/PageBridge.h"
#include "hosts/web/PageValues.h"
#include "hosts/web/WebConsole.h"
#include "hosts/web/WebHost.h"
#include "pc/DosDrive.h"
#include "pc/Kit.h"
#include "pc/Platform.h"
#include "programs/fexos-web/PageControls.h"
#include "script/PrintableText.h"
#include "script/ScriptRecorder.h"

namespace fex {
namespace {

// Where the page keeps its recording, in the module's own memory file system.
constexpr const char* kRecording = "/session.replay";

// NextCommand's answer when no command waits.
constexpr int kNoCommand = 0;

// Drive D:, embedded in the module.
constexpr const char* kDriveD = "/drive-d";

// The keyframes built ahead a slice at a time (a few milliseconds' worth),
// for as long as a step may keep the page from its events.
constexpr int64_t kBuildSlice = 500;
constexpr double kBuildMilliseconds = 8;
// A step that seeks gives the page back its events after this long.
constexpr double kSeekMilliseconds = 50;

PagePlayer::Shown ShownOf(EngineMode mode) {
  switch (mode) {
    case EngineMode::Live:
      return PagePlayer::kShownLive;
    case EngineMode::Playing:
      return PagePlayer::kShownPlaying;
    case EngineMode::Paused:
      return PagePlayer::kShownPaused;
    case EngineMode::TakenOver:
      return PagePlayer::kShownTakenOver;
  }
  return PagePlayer::kShownLive;
}

}  // namespace

// One run of the shell, on a fresh PC, with the engine that runs it.
struct PagePlayer::Run {
  Run(MachineDescription machine, std::optional<int32_t> time)
      : host(machine, time),
        kit(host),
        drive(kDriveD),
        controls(host),
        engine(platform, controls) {}

  WebHost host;
  Kit kit;
  WebConsole console;
  DosDrive drive;
  Platform platform{host, kit, console, drive};
  PageControls controls;
  Engine engine;
  // A played session's keyframes are built ahead on a PC of their own.
  std::unique_ptr<HeadlessPc> background;
  bool building = false;
  bool endSaid = false;
};

PagePlayer::PagePlayer(PageOptions options) : options_(std::move(options)) {}

PagePlayer::~PagePlayer() = default;

void PagePlayer::Start() {
  std::vector<PageKeyHelp> keys;
  for (const PlayerKeyHelp& key : PlayerKeys()) {
    keys.push_back({key.keys, key.does});
  }
  StepFromThePage(*this, keys);
}

bool PagePlayer::TakesKey(std::string_view domKey) const {
  return OrderForKey(domKey).has_value();
}

std::optional<PlayerOrder> PagePlayer::OrderForKey(std::string_view domKey) {
  const std::optional<std::string> name = KeyNameForDomKey(domKey);
  return name ? PlayerOrderForKey(*name) : std::nullopt;
}

double PagePlayer::Step(double now, bool asked) {
  asked_ = asked;
  if (holdUntil_) {
    // The start-up's pause: the console shows, and the commands wait for it
    // to end; meanwhile the keyframes are built.
    if (now < *holdUntil_) {
      return BuildAhead(*holdUntil_, true);
    }
    holdUntil_.reset();
    run_->host.EndHold();
  }
  if (!run_) {
    // The first step: the address's session waits as an open.
    TakeCommands();
    restart_ = true;
  }
  const double began = PageNow();
  while (true) {
    if (restart_) {
      Begin();
      if (holdUntil_) {
        return BuildAhead(*holdUntil_, true);
      }
      continue;
    }
    TakeCommands();
    if (restart_) {
      continue;
    }
    Engine& engine = run_->engine;
    if (engine.Ended()) {
      Ended();
      return kUntilAsked;
    }
    if (engine.Status().seeking) {
      // A far seek runs a slice a step, the page's events between.
      engine.Step();
      Report();
      if (PageNow() - began > kSeekMilliseconds) {
        return PageNow();
      }
      continue;
    }
    if (!engine.Due()) {
      // Paused, or at the end (where the engine pauses the session): the
      // last pass's picture, shown whole.
      engine.Step();
      if (!run_->controls.Shown()) {
        run_->controls.ShowNow();
      }
      Report();
      return BuildAhead(kUntilAsked, true);
    }
    if (const auto due = run_->host.WaitBeforePass(now)) {
      Report();
      return BuildAhead(*due, false);
    }
    engine.Step();
    Report();
  }
}

void PagePlayer::Begin() {
  restart_ = false;
  const MachineDescription machine = session_ ? session_->setup.machine : options_.machine;
  const std::optional<int32_t> time =
      session_ ? std::optional<int32_t>(session_->setup.timeOfDay) : options_.secondsSinceMidnight;
  run_.reset();
  run_ = std::make_unique<Run>(machine, time);
  Run& run = *run_;
  Engine& engine = run.engine;
  ShellBegun();
  std::string why;
  engine.Record(ScriptRecorder::Create(kRecording, MadeBy("the fexos page"), why));
  if (session_) {
    engine.Play(*session_, AtSessionEnd::Pause);
    engine.Command({PlayerCommand::Speed, speed_});
    run.background = std::make_unique<HeadlessPc>(kDriveD, machine);
    run.background->host.SetTimeOfDay(session_->setup.timeOfDay);
    engine.BuildAheadOn(run.background->platform);
    run.building = true;
  }
  // What the page asked with the open, before the start-up: a session
  // opened and sought at once starts quiet, without the start-up's pause,
  // and runs to that pass.
  for (const PlayerOrder& order : std::exchange(early_, {})) {
    engine.Command(order);
  }
  // The start-up; its pause is the page's to make (the console stays in
  // view meanwhile), before the first pass.
  engine.Step();
  holdUntil_ = run.host.TakeHold();
  if (engine.Ended()) {
    Ended();
    return;
  }
  Report();
}

double PagePlayer::BuildAhead(double next, bool sooner) {
  if (!run_ || !run_->building) {
    return next;
  }
  const double start = PageNow();
  double until = start + kBuildMilliseconds;
  if (next != kUntilAsked) {
    until = std::min(until, next - 1);
  }
  while (run_->building && PageNow() < until) {
    run_->building = run_->engine.BuildAhead(kBuildSlice);
  }
  if (!run_->building) {
    const Keyframes& keyframes = run_->engine.keyframes();
    KeyframesBuilt(keyframes.Count(), keyframes.Bytes());
  }
  if (!run_->building || !sooner) {
    return next;
  }
  // More to build: again once the page has had its events.
  const double again = PageNow();
  return next == kUntilAsked ? again : std::min(next, again);
}

void PagePlayer::TakeCommands() {
  // The page's commands come from its events, which never run during a step:
  // once taken, none waits until the next step.
  const bool asked = std::exchange(asked_, false);
  double value = 0;
  const auto next = [&] { return NextPageCommand(value, keyName_); };
  for (int command = asked ? next() : kNoCommand; command != kNoCommand; command = next()) {
    switch (command) {
      case kPlay:
        Order({PlayerCommand::Play});
        break;
      case kPause:
        Order({PlayerCommand::Pause});
        break;
      case kStep:
        Order({PlayerCommand::PassForward});
        break;
      case kStepBack:
        Order({PlayerCommand::PassBack});
        break;
      case kSpeed:
        // The page's numbers are checked before any cast: another speed, or
        // none, asks nothing.
        if (const std::optional<int> speed = SpeedFromPage(value)) {
          Order({PlayerCommand::Speed, *speed});
        }
        break;
      case kSeek:
        if (const std::optional<int64_t> pass =
                PassFromPage(value, session_ ? session_->passes : 0)) {
          Order({PlayerCommand::ToPass, *pass});
        }
        break;
      case kTakeOver:
        Order({PlayerCommand::TakeOver});
        break;
      case kKey:
        if (const std::optional<PlayerOrder> order = OrderForKey(keyName_.data())) {
          Order(*order);
        }
        break;
      case kOpen: {
        const auto size = static_cast<std::uintmax_t>(OpenedSize());
        std::array<char, 256> name{};
        const bool fits = size <= kMaxScriptBytes;
        // Reading it holds its text and its packed input (never longer) at
        // once, with room to spare: a session the browser cannot give the
        // memory for is refused instead of stopping the module.
        const bool room = fits && HasRoomFor(2 * static_cast<std::size_t>(size) + (1u << 20));
        std::string text(room ? size : 0, '\0');
        TakeOpened(text.data(), name, room);
        if (!room) {
          const std::string why = "cannot read " + PrintableText(name.data()) + ": " +
                                  (fits ? "the page has no room for it (" +
                                              std::to_string((size + (1u << 20) - 1) >> 20) +
                                              " MiB): play it with fexos --play or fexos-replay"
                                        : std::string(kScriptTooLong));
          ShowRefusal(why);
          break;
        }
        Open(name.data(), std::move(text));
        break;
      }
      case kSave:
      case kLink:
        Deliver(command);
        break;
      default:
        break;
    }
  }
  Report();
}

void PagePlayer::Order(const PlayerOrder& order) {
  if (order.command == PlayerCommand::ShowKeys) {
    if (session_ && (!run_ || ShownOf(run_->engine.Status().mode) != kShownTakenOver)) {
      ShowPlayerKeys();
    }
    return;
  }
  if (order.command == PlayerCommand::Speed) {
    // Kept for a session opened later, too.
    speed_ = static_cast<int>(order.value);
  }
  if (!session_) {
    return;
  }
  if (restart_ || !run_) {
    // The run that begins takes it before its start-up: a session opened
    // and sought at once plays from that pass. A take-over waits for a
    // pass played.
    if (order.command != PlayerCommand::TakeOver) {
      early_.push_back(order);
    }
    return;
  }
  if (run_->engine.Ended() && run_->engine.Status().mode != EngineMode::TakenOver &&
      order.command != PlayerCommand::TakeOver) {
    // The session's shell has shut down: a fresh run of it, to that pass.
    restart_ = true;
    early_ = {{PlayerCommand::Pause}, order};
    return;
  }
  run_->engine.Command(order);
  speed_ = run_->engine.Status().speed;
}

void PagePlayer::Open(std::string name, std::string text) {
  SessionRead read = ReadSession(text, name);
  if (!read.error.empty()) {
    // Nothing plays: what ran before goes on.
    ShowRefusal(read.error);
    return;
  }
  // The run plays the session it holds: it goes first.
  run_.reset();
  holdUntil_.reset();
  early_.clear();
  session_ = std::move(read.session);
  if (session_->unwrittenLines > 0) {
    const std::string note = "The session's " + std::to_string(session_->unwrittenLines) +
                             (session_->unwrittenLines == 1 ? " line" : " lines") +
                             " of shot, layer, state, console or movie " +
                             "were skipped: a page writes no files.";
    ShowNote(note);
  }
  restart_ = true;
}

void PagePlayer::Deliver(int what) {
  if (!run_ || !run_->engine.Recording()) {
    ShowRefusal("The page could not keep this session.");
    return;
  }
  std::string why;
  if (!run_->engine.FlushRecording(why)) {
    const std::string said = "The recording stopped: " + why;
    ShowRefusal(said);
    return;
  }
  // The canvas shows the last pass recorded, so what is kept is what is seen.
  run_->host.ShowNow();
  std::string text;
  const int fd = ::open(kRecording, O_RDONLY | O_CLOEXEC);
  char buffer[1 << 14];
  for (ssize_t got = 0; fd >= 0 && (got = ::read(fd, buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<std::size_t>(got));
  }
  if (fd >= 0) {
    ::close(fd);
  }
  // While a session plays, the recording holds its passes only once taken
  // over: what it would hold at this pass follows.
  text += run_->engine.PlayedScript();
  DeliverRecording(text, what);
}

void PagePlayer::Ended() {
  Run& run = *run_;
  if (!std::exchange(run.endSaid, true)) {
    run.building = false;
    ShellEnded(run.engine.End());
  }
  Report();
}

void PagePlayer::Report() {
  if (!run_) {
    return;
  }
  const EngineStatus status = run_->engine.Status();
  const Reported now{
      .shown = session_ ? ShownOf(status.mode) : kShownLive,
      .played = status.played,
      .passes = status.passes,
      .speed = status.speed,
      .seeking = status.seeking,
  };
  // A live run would say the same every pass.
  if (reported_ == now) {
    return;
  }
  reported_ = now;
  ShowPlayerReport(now.shown, now.played, now.passes, now.speed, now.seeking);
}

}  // namespace fex
