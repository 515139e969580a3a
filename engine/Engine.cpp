#include "engine/Engine.h"

#include <algorithm>
#include <utility>

#include "engine/Keyframes.h"

namespace fex {
namespace {

// The speeds `<` and `>` go through; 0 is as fast as the passes go.
constexpr std::array<int, 4> kSpeeds{1, 2, 4, 0};

}  // namespace

Engine::Engine(Platform& platform, HostControls& controls, int64_t keyframeInterval)
    : platform_(platform),
      controls_(controls),
      shell_(platform),
      keyframes_(std::make_unique<Keyframes>(keyframeInterval > 0 ? keyframeInterval
                                                                  : Keyframes::kInterval)) {}

Engine::~Engine() = default;

void Engine::Play(const Session& session, AtSessionEnd atEnd) {
  session_ = &session;
  player_.emplace(session);
  atEnd_ = atEnd;
  mode_ = EngineMode::Playing;
  controls_.SetUserInput(false);
}

void Engine::Record(std::unique_ptr<ScriptRecorder> recorder) {
  recorder_ = std::move(recorder);
}

bool Engine::StartUp() {
  if (phase_ != Phase::NotStarted) {
    return phase_ == Phase::Running;
  }
  phase_ = Phase::Running;
  Host& host = platform_.host;
  if (recorder_) {
    for (const std::string& line : MachineLines(host.Machine())) {
      recorder_->Line(line);
    }
    // Keys that come during the start-up's pause belong to the first pass.
    PassInputLog::Begin(host);
  }
  // Unless taken over before it started, when it plays nothing. Its keys
  // are recorded as its own lines, not as the host's.
  if (PlaysSession()) {
    player_->BeforeStartUp(host);
    host.Keys().TakeEntries();
  }
  if (!shell_.StartUp()) {
    phase_ = Phase::Ended;
    exitCode_ = shell_.ExitCode();
    return false;
  }
  if (recorder_) {
    // The run has really begun (the window is made): only now may an earlier
    // recording of the name be emptied, not for a run that never showed.
    recorder_->Begin();
    recorder_->StartedUp(shell_.system().random.LastSeed());
  }
  if (PlaysSession()) {
    keyframes_->Add(0, shell_, *player_);
  }
  return true;
}

bool Engine::Due() const {
  switch (phase_) {
    case Phase::NotStarted:
      return true;
    case Phase::Ended:
      return false;
    case Phase::Running:
      break;
  }
  if (target_ >= 0) {
    return true;
  }
  if (!PlaysSession() || platform_.host.StopRequested()) {
    return true;  // a stop is the shell's to read, live
  }
  if (player_->AtEnd()) {
    // The window goes live from the end; the page stands there.
    return atEnd_ == AtSessionEnd::GoLive && (mode_ == EngineMode::Playing || steps_ > 0);
  }
  return mode_ == EngineMode::Playing || steps_ > 0;
}

Engine::Stepped Engine::Step() {
  if (phase_ == Phase::NotStarted) {
    // A seek asked before start-up: quiet from the start, so that a host
    // that can skips the start-up's pause too.
    if (target_ >= 0) {
      controls_.SetQuiet(true);
    }
    if (!StartUp()) {
      if (std::exchange(target_, -1) >= 0) {
        controls_.SetQuiet(false);
      }
      return Stepped::Ended;
    }
    return Stepped::StartedUp;
  }
  if (phase_ == Phase::Ended) {
    return Stepped::Nothing;
  }
  if (target_ >= 0) {
    SeekSlice();
    return target_ >= 0 ? Stepped::Seeking : Stepped::Pass;
  }
  if (PlaysSession()) {
    // A stop asked from outside (a signal, the window gone) is the shell's
    // to read, live.
    if (platform_.host.StopRequested()) {
      TakeOver();
    } else if (player_->AtEnd()) {
      if (atEnd_ == AtSessionEnd::Pause || (mode_ == EngineMode::Paused && steps_ == 0)) {
        mode_ = EngineMode::Paused;
        steps_ = 0;
        return Stepped::Nothing;
      }
      TakeOver();
    }
  }
  if (!Due()) {
    return Stepped::Nothing;
  }
  if (PlaysSession() && mode_ == EngineMode::Paused) {
    --steps_;
  }
  OnePass(true);
  return phase_ == Phase::Ended ? Stepped::Ended : Stepped::Pass;
}

void Engine::RunPass() {
  if (!StartUp() || phase_ == Phase::Ended) {
    return;
  }
  input_.BeforePass(platform_.host);
  OnePass(true);
}

void Engine::Take(const ReplayCommand& command) {
  input_.Take(command, platform_.host);
}

void Engine::OnePass(bool shown) {
  Host& host = platform_.host;
  const bool played = PlaysSession();
  if (played) {
    player_->BeforePass(host);
  }
  const bool goOn = shell_.RunPass();
  if (played) {
    // Recorded from the session's own lines (WritePlayedLines); a key the
    // host enters after this pass (a stop's Esc) stays in the log.
    host.Keys().TakeEntries();
    if (keyframes_->Wants(player_->Played())) {
      keyframes_->Add(player_->Played(), shell_, *player_);
    }
  } else if (recorder_) {
    const PassInput input = passInput_.AfterPass(host);
    recorder_->Pass(input.x, input.y, input.leftDown, input.keyTexts);
  } else {
    host.Keys().TakeEntries();
  }
  if (!goOn) {
    ShutDown();
  }
  if (shown && keeper_ != nullptr) {
    keeper_->AfterPass(*this);
  }
}

void Engine::ShutDown() {
  // The layers go with the kit: what the last pass left is kept.
  std::vector<Picture> layers(kMaxOffscreenLayers + 1);
  for (int16_t layer = 0; layer <= kMaxOffscreenLayers; ++layer) {
    const PictureView pixels = Layer(layer);
    std::copy(pixels.begin(), pixels.end(), layers[static_cast<std::size_t>(layer)].begin());
  }
  const PictureView seen = Seen(true);
  finalSeen_.emplace();
  std::copy(seen.begin(), seen.end(), finalSeen_->begin());
  finalLayers_ = std::move(layers);
  exitCode_ = shell_.ShutDown();
  phase_ = Phase::Ended;
  if (std::exchange(target_, -1) >= 0) {
    controls_.SetQuiet(false);
  }
}

void Engine::Command(const PlayerOrder& order) {
  // Before start-up too: a seek asked then runs once started up.
  if (!PlaysSession() || phase_ == Phase::Ended) {
    return;
  }
  const int64_t at = target_ >= 0 ? target_ : player_->Played();
  switch (order.command) {
    case PlayerCommand::PlayPause:
      mode_ = mode_ == EngineMode::Paused ? EngineMode::Playing : EngineMode::Paused;
      steps_ = 0;
      break;
    case PlayerCommand::Play:
      mode_ = EngineMode::Playing;
      steps_ = 0;
      break;
    case PlayerCommand::Pause:
      mode_ = EngineMode::Paused;
      steps_ = 0;
      break;
    case PlayerCommand::PassForward:
      mode_ = EngineMode::Paused;
      ++steps_;
      break;
    case PlayerCommand::PassBack:
      mode_ = EngineMode::Paused;
      Seek(at - 1);
      break;
    case PlayerCommand::Back:
      Seek(at - kPlayerJumpPasses);
      break;
    case PlayerCommand::Forward:
      Seek(at + kPlayerJumpPasses);
      break;
    case PlayerCommand::ToStart:
      Seek(0);
      break;
    case PlayerCommand::ToEnd:
      Seek(player_->Passes());
      break;
    case PlayerCommand::ToTenth:
      Seek(player_->Passes() * std::clamp<int64_t>(order.value, 0, 9) / 10);
      break;
    case PlayerCommand::ToPass:
      Seek(order.value);
      break;
    case PlayerCommand::Slower:
    case PlayerCommand::Faster: {
      const auto now = std::find(kSpeeds.begin(), kSpeeds.end(), speed_);
      const auto index = static_cast<int>(now - kSpeeds.begin());
      const int next = order.command == PlayerCommand::Faster ? index + 1 : index - 1;
      SetSpeed(kSpeeds[static_cast<std::size_t>(std::clamp(next, 0, 3))]);
      break;
    }
    case PlayerCommand::Speed:
      if (std::find(kSpeeds.begin(), kSpeeds.end(), order.value) != kSpeeds.end()) {
        SetSpeed(static_cast<int>(order.value));
      }
      break;
    case PlayerCommand::TakeOver:
      TakeOver();
      break;
    case PlayerCommand::ShowKeys:
      break;  // the host's to show
  }
}

void Engine::SetSpeed(int speed) {
  speed_ = speed;
  controls_.SetSpeed(speed);
}

void Engine::Seek(int64_t pass) {
  pass = std::clamp<int64_t>(pass, 0, player_->Passes());
  steps_ = 0;
  if (phase_ == Phase::NotStarted) {
    target_ = pass;  // run to once started up
    return;
  }
  if (keeper_ != nullptr && target_ < 0) {
    keeper_->BeforeSeek(*this);
  }
  const int64_t played = player_->Played();
  const Keyframes::Keyframe* keyframe = keyframes_->Before(pass);
  // From the keyframe nearest before the pass, unless the passes from here
  // are fewer.
  if (keyframe != nullptr && (pass < played || keyframe->pass > played)) {
    Keyframes::Restore(*keyframe, shell_);
    player_.emplace(keyframe->player);
  } else if (pass < played) {
    return;  // no keyframe to go back to (none is kept before start-up)
  }
  target_ = pass;
  // The passes run in the steps that follow.
  controls_.SetQuiet(true);
}

void Engine::SeekSlice() {
  for (int64_t n = 0; n < kSeekSlice && phase_ == Phase::Running && player_->Played() < target_;
       ++n) {
    OnePass(false);
  }
  if (phase_ == Phase::Running && player_->Played() < target_) {
    return;
  }
  target_ = -1;
  controls_.SetQuiet(false);
  controls_.ShowNow();
  // At the end by a seek, the session stands there until played on.
  if (player_->AtEnd() && mode_ == EngineMode::Playing) {
    mode_ = EngineMode::Paused;
  }
}

void Engine::TakeOver() {
  mode_ = EngineMode::TakenOver;
  target_ = -1;
  steps_ = 0;
  controls_.SetQuiet(false);
  controls_.SetSpeed(1);
  controls_.SetUserInput(true);
  WritePlayedLines();
}

std::vector<std::string> Engine::PlayedLines(bool& leftDown) const {
  std::vector<std::string> lines;
  leftDown = false;
  if (!player_ || playedWritten_) {
    return lines;
  }
  const std::vector<std::string> fed = player_->FedLines(leftDown);
  // The program's lines by the pass they followed, those past this pass
  // (before a seek back) left out; the session's lines in between.
  std::vector<std::pair<int64_t, std::string>> own = playedLines_;
  std::stable_sort(own.begin(), own.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  auto next = own.begin();
  int64_t passes = 0;
  bool started = false;
  const auto runOf = [](int64_t count) {
    return count == 1 ? std::string("pass") : "pass " + std::to_string(count);
  };
  // Those of the pass just run; those after start-up follow the input fed
  // before it, once a `pass 0` has started the replay's shell.
  const auto ownUpTo = [&](int64_t pass) {
    for (; next != own.end() && next->first <= pass; ++next) {
      if (!std::exchange(started, true)) {
        lines.emplace_back("pass 0");
      }
      lines.push_back(next->second);
    }
  };
  for (const std::string& line : fed) {
    if (!line.starts_with("pass")) {
      if (passes > 0) {
        ownUpTo(passes);
      }
      lines.push_back(line);
      continue;
    }
    ownUpTo(passes);
    started = true;
    // Split where a line of the program's own falls inside the run.
    int64_t left = line == "pass" ? 1 : std::stoll(line.substr(5));
    while (next != own.end() && next->first < passes + left) {
      const int64_t some = next->first - passes;
      lines.push_back(runOf(some));
      passes += some;
      left -= some;
      ownUpTo(passes);
    }
    lines.push_back(runOf(left));
    passes += left;
  }
  ownUpTo(passes);
  return lines;
}

void Engine::WritePlayedLines() {
  if (!player_ || playedWritten_) {
    return;
  }
  if (recorder_) {
    // In place of those a flush wrote while it played.
    recorder_->Played({});
    bool leftDown = false;
    for (const std::string& line : PlayedLines(leftDown)) {
      recorder_->Line(line);
    }
    recorder_->Resume(leftDown);
    passInput_.Resume(platform_.host, static_cast<uint64_t>(player_->Played()));
  }
  playedWritten_ = true;
  playedLines_.clear();
}

std::string Engine::PlayedScript() const {
  bool leftDown = false;
  std::string text;
  for (const std::string& line : PlayedLines(leftDown)) {
    text.append(line).append("\n");
  }
  return text;
}

void Engine::RecordLine(std::string_view line) {
  if (player_ && !playedWritten_) {
    playedLines_.emplace_back(target_ >= 0 ? target_ : player_->Played(), std::string(line));
    return;
  }
  if (recorder_) {
    recorder_->Line(line);
  }
}

bool Engine::FlushRecording(std::string& why, Flushed what) {
  if (!recorder_) {
    return true;
  }
  if (what == Flushed::WithPlayedLines && player_ && !playedWritten_) {
    const std::pair<int64_t, std::size_t> now{player_->Played(), playedLines_.size()};
    if (playedFlushed_ != now) {
      recorder_->Played(PlayedScript());
      playedFlushed_ = now;
    }
  }
  if (recorder_->Flush() || recorder_->Why().empty()) {
    return true;
  }
  why = recorder_->Why() + (recorder_->CutBack()
                                ? "; it is cut back to its last whole pass, pass " +
                                      std::to_string(recorder_->PassesWritten())
                                : "; it could not be cut back to its last whole pass");
  recorder_.reset();
  return false;
}

bool Engine::CloseRecording(std::string& why) {
  if (!recorder_) {
    return true;
  }
  const bool closed = recorder_->Close();
  if (!closed) {
    why = recorder_->Why();
  }
  recorder_.reset();
  return closed;
}

int Engine::End() {
  WritePlayedLines();
  if (keeper_ != nullptr) {
    keeper_->End(*this);
  }
  return exitCode_;
}

void Engine::BuildAheadOn(Platform& background) {
  background_ = std::make_unique<Shell>(background);
}

bool Engine::BuildAhead(int64_t passes) {
  if (!background_ || session_ == nullptr) {
    return false;
  }
  Host& host = background_->system().platform.host;
  if (!backgroundPlayer_) {
    backgroundPlayer_.emplace(*session_);
    backgroundPlayer_->BeforeStartUp(host);
    if (!background_->StartUp()) {
      background_.reset();
      return false;
    }
    keyframes_->Add(0, *background_, *backgroundPlayer_);
  }
  for (int64_t n = 0; n < passes && backgroundPlayer_->BeforePass(host); ++n) {
    background_->RunPass();
    const int64_t played = backgroundPlayer_->Played();
    if (keyframes_->Wants(played)) {
      keyframes_->Add(played, *background_, *backgroundPlayer_);
    }
  }
  if (backgroundPlayer_->AtEnd()) {
    background_.reset();
    return false;
  }
  return true;
}

void Engine::Ask(PictureRequest request) {
  if (keeper_ != nullptr) {
    keeper_->Do(request, *this);
  }
}

EngineStatus Engine::Status() const {
  EngineStatus status;
  status.mode = mode_;
  if (player_) {
    status.played = player_->Played();
    status.passes = player_->Passes();
  }
  status.speed = speed_;
  status.seeking = target_ >= 0;
  status.ended = phase_ == Phase::Ended;
  status.exitCode = exitCode_;
  return status;
}

Engine::PictureView Engine::Layer(int16_t layer) const {
  if (!finalLayers_.empty()) {
    return finalLayers_[static_cast<std::size_t>(layer)];
  }
  // A layer the kit does not hold (before start-up, after a failed one) is black.
  const std::span<const uint8_t> pixels = platform_.kit.LayerPixels(layer);
  return pixels.size() == kLayerBytes ? PictureView(pixels.data(), kLayerBytes)
                                      : PictureView(black_);
}

Engine::PictureView Engine::Seen(bool withPointer) {
  if (finalSeen_ && withPointer) {
    return *finalSeen_;
  }
  const PictureView screen = Layer(kScreenLayer);
  if (!withPointer) {
    return screen;
  }
  platform_.host.Mouse().Composite(screen, seen_);
  return seen_;
}

}  // namespace fex
