#include "hosts/web/PagePlayer.h"

#include <emscripten.h>
#include <emscripten/heap.h>

#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <cstdint>
#include <ctime>
#include <utility>

#include "hosts/web/WebConsole.h"
#include "hosts/web/WebHost.h"
#include "pc/DosDrive.h"
#include "pc/Kit.h"
#include "pc/Platform.h"
#include "script/PassInputLog.h"
#include "script/PrintableText.h"
#include "script/ScriptRecorder.h"
#include "script/SessionPlayer.h"
#include "shell/Shell.h"

namespace fex {
namespace {

// Where the page keeps its recording, in the module's own memory file system.
constexpr const char* kRecording = "/session.replay";

// What the page's script asks, in the order asked (page/player.js).
enum Command {
  kNone = 0,
  kPlay = 1,
  kPause = 2,
  kStep = 3,
  kSpeed = 4,  // value: 1, 2, 4, or 0 for as fast as it goes
  kSeek = 5,   // value: the pass
  kTakeOver = 6,
  kOpen = 7,  // the script and its name wait in the page's player
  kSave = 8,
  kLink = 9,
};

// What Report tells the page.
enum Shown { kShownLive = 0, kShownPlaying = 1, kShownPaused = 2, kShownTakenOver = 3 };

// clang-format off
EM_JS(int, NextCommand, (double* value), {
  const command = Module.fexPlayer.commands.shift();
  if (command === undefined) return 0;
  HEAPF64[value >> 3] = command.value ?? 0;
  return command.code;
});

EM_JS(int, OpenedSize, (), {
  return Module.fexPlayer.opened.bytes.length;
});

EM_JS(void, TakeOpened, (char* bytes, char* name, int nameSize, bool copy), {
  const opened = Module.fexPlayer.opened;
  if (copy) HEAPU8.set(opened.bytes, bytes);
  stringToUTF8(opened.name, name, nameSize);
  Module.fexPlayer.opened = null;
});

EM_JS(void, ShowPlayer, (int shown, double played, double passes, int speed, bool seeking), {
  Module.fexPlayer.show({shown, played, passes, speed, seeking});
});

EM_JS(void, ShowRefusal, (const char* text), {
  Module.fexPlayer.refuse(UTF8ToString(text));
});

EM_JS(void, ShowNote, (const char* text), {
  Module.fexPlayer.note(UTF8ToString(text));
});

EM_JS(void, DeliverRecording, (const char* bytes, int length, int what), {
  Module.fexPlayer.deliver(HEAPU8.slice(bytes, bytes + length), what);
});

EM_JS(void, ShellEnded, (int exitCode), {
  Module.fexHost.ended(exitCode);
});

// The page's side of the steps: the first once the page's player is ready
// (it has read the address's session), then each when the step before asks:
// at a time on the page's clock (ms), or once the page asks something. A
// hidden page (Module.fexHost says) steps again only once it is shown, and
// then still at that time, so that a tab opened behind others keeps the rest
// of its start-up pause (Module.fexParked says it waits so, for the tests to
// wait for). A step that
// throws stops the shell, so the page says so instead of standing still.
EM_JS(void, StepFromThePage, (fex::PagePlayer* player), {
  const step = () => {
    let next;
    try {
      next = Module._fexos_step(player, performance.now(), Module.fexPlayer.commands.length > 0);
    } catch (error) {
      if (Module.onAbort) Module.onAbort(error instanceof Error ? error.message : String(error));
      throw error;
    }
    const later = () => setTimeout(step, Math.max(0, next - performance.now()));
    if (next < 0) {
      Module.fexPlayer.nextCommand().then(step);
    } else if (Module.fexHost.hidden()) {
      Module.fexParked = true;
      Module.fexHost.whenShown(() => {
        Module.fexParked = false;
        later();
      });
    } else {
      later();
    }
  };
  Module.fexPlayer.ready.then(step);
});

EM_JS(void, ShellBegun, (), {
  Module.fexHost.begun();
});
// clang-format on

// Reading a session holds its text and its packed input, which is never
// longer, at once: the module grows to room for both above what it holds
// before either is made, so that a session the browser cannot give the
// memory for is refused instead of stopping the module. Memory grown into
// stays the module's own.
bool HasRoomFor(std::size_t scriptBytes) {
  const std::uintptr_t top = *emscripten_get_sbrk_ptr();
  const std::uintptr_t needed = top + 2 * scriptBytes + (1u << 20);
  return needed <= emscripten_get_heap_size() || emscripten_resize_heap(needed) != 0;
}

std::string MadeBy() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char when[64];
  std::strftime(when, sizeof when, "%Y-%m-%d at %H:%M:%S", &local);
  return std::string("Recorded by the fexos page on ")
      .append(when)
      .append("; fexos-replay runs it again.");
}

}  // namespace

// One shell from its start-up, on a fresh PC.
struct PagePlayer::ShellRun {
  ShellRun(MachineDescription machine, std::optional<int32_t> time)
      : host(machine, time), kit(host), drive("/drive-d"), shell(platform) {}

  WebHost host;
  Kit kit;
  WebConsole console;
  DosDrive drive;
  Platform platform{host, kit, console, drive};
  Shell shell;
  std::unique_ptr<ScriptRecorder> recorder;
  PassInputLog input;
  std::optional<SessionPlayer> player;
  bool ended = false;
};

PagePlayer::PagePlayer(PageOptions options) : options_(std::move(options)) {}

PagePlayer::~PagePlayer() = default;

void PagePlayer::Start() {
  StepFromThePage(this);
}

double PagePlayer::Step(double now, bool asked) {
  asked_ = asked;
  if (run_) {
    run_->host.EndHold();
  } else {
    TakeCommands();
    restart_ = true;
  }
  while (true) {
    if (restart_) {
      Begin();
      if (const auto hold = run_->host.TakeHold()) {
        return *hold;
      }
    }
    TakeCommands();
    if (restart_) {
      continue;
    }
    const bool seeking = target_ >= 0 && run_->player && run_->player->Played() < target_;
    if (target_ >= 0 && !seeking) {
      // The seek is there: the picture of that pass, shown whole.
      target_ = -1;
      run_->host.SetQuiet(false);
      run_->host.ShowNow();
      Report();
    }
    const bool atEnd = run_->player && mode_ != Mode::Live && run_->player->AtEnd();
    if (atEnd && mode_ == Mode::Playing) {
      mode_ = Mode::Paused;
    }
    const bool waiting = !seeking && (mode_ == Mode::Paused && (steps_ == 0 || atEnd));
    if (run_->ended || waiting) {
      steps_ = 0;
      run_->host.ShowNow();
      Report();
      return kUntilAsked;
    }
    if (const auto due = run_->host.WaitBeforePass(now)) {
      return *due;
    }
    if (mode_ == Mode::Paused && !seeking) {
      --steps_;
    }
    RunPass();
  }
}

void PagePlayer::Begin() {
  restart_ = false;
  const MachineDescription machine = session_ ? session_->setup.machine : options_.machine;
  const std::optional<int32_t> time =
      session_ ? std::optional<int32_t>(session_->setup.timeOfDay) : options_.secondsSinceMidnight;
  run_.reset();
  run_ = std::make_unique<ShellRun>(machine, time);
  ShellRun& run = *run_;
  ShellBegun();
  std::string why;
  run.recorder = ScriptRecorder::Create(kRecording, MadeBy(), why);
  if (run.recorder) {
    run.recorder->Begin();
    for (const std::string& line : MachineLines(machine)) {
      run.recorder->Line(line);
    }
  }
  PassInputLog::Begin(run.host);
  if (session_) {
    run.player.emplace(*session_);
    run.player->BeforeStartUp(run.host);
    target_ = std::min(target_, run.player->Passes());
  }
  run.host.SetPageInput(!(session_ && mode_ != Mode::Live));
  // Live passes go at the display's own pace.
  run.host.SetSpeed(mode_ == Mode::Live ? 1 : speed_);
  run.host.SetQuiet(target_ >= 0);
  if (!run.shell.StartUp()) {
    run.ended = true;
    run.host.SetQuiet(false);
    target_ = -1;
    ShellEnded(run.shell.ExitCode());
    return;
  }
  if (run.recorder) {
    run.recorder->StartedUp(run.shell.system().random.LastSeed());
  }
  Report();
}

void PagePlayer::RunPass() {
  ShellRun& run = *run_;
  if (run.player && mode_ != Mode::Live) {
    run.player->BeforePass(run.host);
  }
  const bool goOn = run.shell.RunPass();
  const PassInput input = run.input.AfterPass(run.host);
  if (run.recorder) {
    run.recorder->Pass(input.x, input.y, input.leftDown, input.keyTexts);
  }
  if (target_ < 0) {
    Report();
  }
  if (!goOn) {
    run.ended = true;
    run.host.SetQuiet(false);
    target_ = -1;
    const int exitCode = run.shell.ShutDown();
    if (run.recorder) {
      run.recorder->Flush();
    }
    ShellEnded(exitCode);
  }
}

void PagePlayer::TakeCommands() {
  // The page's commands come from its events, which never run during a step:
  // once taken, none waits until the next step.
  const bool asked = std::exchange(asked_, false);
  double value = 0;
  for (int command = asked ? NextCommand(&value) : kNone; command != kNone;
       command = NextCommand(&value)) {
    // Commands that follow an open apply to the session it opened, before
    // its first pass: open, pause and seek opens it paused at that pass.
    const bool opened = restart_ && session_ && mode_ != Mode::Live;
    const bool playing = opened || (run_ && run_->player && mode_ != Mode::Live);
    switch (command) {
      case kPlay:
        if (playing) {
          mode_ = Mode::Playing;
        }
        break;
      case kPause:
        if (playing) {
          mode_ = Mode::Paused;
        }
        break;
      case kStep:
        if (playing) {
          mode_ = Mode::Paused;
          ++steps_;
        }
        break;
      case kSpeed:
        speed_ = static_cast<int>(value);
        if (playing && !opened) {
          run_->host.SetSpeed(speed_);
        }
        break;
      case kSeek:
        if (playing) {
          Seek(static_cast<int64_t>(value));
        }
        break;
      case kTakeOver:
        if (playing && !opened) {
          TakeOver();
        }
        break;
      case kOpen: {
        const auto size = static_cast<std::uintmax_t>(OpenedSize());
        char name[256] = {};
        const bool fits = size <= kMaxScriptBytes;
        const bool room = fits && HasRoomFor(static_cast<std::size_t>(size));
        std::string text(room ? size : 0, '\0');
        TakeOpened(text.data(), name, sizeof name, room);
        if (!room) {
          const std::string why = "cannot read " + PrintableText(name) + ": " +
                                  (fits ? "the page has no room for it (" +
                                              std::to_string((size + (1u << 20) - 1) >> 20) +
                                              " MiB): play it with fexos --play or fexos-replay"
                                        : std::string(kScriptTooLong));
          ShowRefusal(why.c_str());
          break;
        }
        Open(name, std::move(text));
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
  if (run_) {
    Report();
  }
}

void PagePlayer::Open(std::string name, std::string text) {
  SessionRead read = ReadSession(text, name);
  if (!read.error.empty()) {
    // Nothing plays: what ran before goes on.
    ShowRefusal(read.error.c_str());
    return;
  }
  session_ = std::move(read.session);
  if (session_->unwrittenLines > 0) {
    const std::string note = "The session's " + std::to_string(session_->unwrittenLines) +
                             (session_->unwrittenLines == 1 ? " line" : " lines") +
                             " of shot, layer, state, console or movie " +
                             "were skipped: a page writes no files.";
    ShowNote(note.c_str());
  }
  mode_ = Mode::Playing;
  target_ = -1;
  steps_ = 0;
  restart_ = true;
}

void PagePlayer::Seek(int64_t pass) {
  if (restart_) {
    // The run that begins seeks there, quiet; Begin holds it to the session.
    target_ = std::max<int64_t>(pass, 0);
    steps_ = 0;
    return;
  }
  pass = std::clamp<int64_t>(pass, 0, run_->player->Passes());
  target_ = pass;
  steps_ = 0;
  if (pass < run_->player->Played() || run_->ended) {
    // Back: from the start again.
    restart_ = true;
  } else {
    run_->host.SetQuiet(true);
  }
}

void PagePlayer::TakeOver() {
  mode_ = Mode::Live;
  target_ = -1;
  steps_ = 0;
  run_->host.SetQuiet(false);
  run_->host.SetSpeed(1);
  run_->host.SetPageInput(true);
}

void PagePlayer::Deliver(int what) {
  if (!run_ || !run_->recorder) {
    ShowRefusal("The page could not keep this session.");
    return;
  }
  if (!run_->recorder->Flush()) {
    const std::string why = "The recording stopped: " + run_->recorder->Why();
    ShowRefusal(why.c_str());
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
  DeliverRecording(text.data(), static_cast<int>(text.size()), what);
}

void PagePlayer::Report() {
  if (!run_) {
    return;
  }
  const SessionPlayer* player = run_->player ? &*run_->player : nullptr;
  const Reported now{
      .shown = player == nullptr        ? kShownLive
               : mode_ == Mode::Live    ? kShownTakenOver
               : mode_ == Mode::Playing ? kShownPlaying
                                        : kShownPaused,
      .played = player ? player->Played() : 0,
      .passes = player ? player->Passes() : 0,
      .speed = speed_,
      .seeking = target_ >= 0,
  };
  // A live run would say the same every pass.
  if (reported_ == now) {
    return;
  }
  reported_ = now;
  ShowPlayer(now.shown, static_cast<double>(now.played), static_cast<double>(now.passes), now.speed,
             now.seeking);
}

}  // namespace fex

// The page's scheduler calls this (StepFromThePage).
extern "C" EMSCRIPTEN_KEEPALIVE double fexos_step(fex::PagePlayer* player, double now, bool asked) {
  return player->Step(now, asked);
}
