#include "record/LiveSession.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <ostream>
#include <system_error>

#include "formats/FileReplace.h"
#include "formats/IndexedPng.h"
#include "formats/StateJson.h"
#include "pc/LayerGeometry.h"
#include "record/PictureNames.h"
#include "script/Session.h"

namespace fex {

namespace {

// A killed run loses at most this much of its recording.
constexpr std::chrono::seconds kFlushInterval{1};

std::tm LocalNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

std::string MadeBy() {
  const std::tm local = LocalNow();
  char when[64];
  std::strftime(when, sizeof when, "%Y-%m-%d at %H:%M:%S", &local);
  return std::string("Recorded by fexos --record on ")
      .append(when)
      .append("; fexos-replay runs it again.");
}

// Why the final state could not be written at the end, found at the start:
// what is at the name, and whether a file can be made beside it.
std::string CannotWriteState(const std::filesystem::path& file) {
  FileBeside probe;
  return probe.Make(OutputFolder::Anywhere(), file, true);  // and it goes again with probe
}

}  // namespace

std::unique_ptr<LiveSession> LiveSession::Create(const LiveOptions& options, std::string& why) {
  std::unique_ptr<ScriptRecorder> recorder;
  // The recording ends with a `state` line naming the file, which the replay
  // would refuse or cut short: refused before the recording is begun.
  if (!options.record.empty() && !options.state.empty() &&
      !ScriptRecorder::CanName(options.state)) {
    why = "--state " + options.state.string() +
          ": a recording cannot name a file with a blank or a # in its name";
    return nullptr;
  }
  // One file for two outputs would hold the one spliced into the other.
  if (!options.record.empty() && !options.state.empty() &&
      SameFile(options.record, options.state)) {
    why = "--record and --state name the same file, " + options.state.string();
    return nullptr;
  }
  if (!options.state.empty()) {
    if (const std::string cannot = CannotWriteState(options.state); !cannot.empty()) {
      why = "cannot write " + options.state.string() + ": " + cannot;
      return nullptr;
    }
  }
  if (!options.record.empty()) {
    recorder = ScriptRecorder::Create(options.record, MadeBy(), why);
    if (!recorder) {
      why = "cannot write " + options.record.string() + ": " + why;
      return nullptr;
    }
  }
  return std::unique_ptr<LiveSession>(new LiveSession(options, std::move(recorder)));
}

LiveSession::LiveSession(LiveOptions options, std::unique_ptr<ScriptRecorder> recorder)
    : options_(std::move(options)), recorder_(std::move(recorder)) {}

LiveSession::~LiveSession() = default;

int LiveSession::Run(Shell& shell, const std::function<std::vector<LiveRequest>()>& takeRequests,
                     std::ostream& log, const std::function<void()>& beforeStartUp,
                     const std::function<void()>& beforePass) {
  Begin(shell, log);
  if (beforeStartUp) {
    beforeStartUp();
  }
  if (!shell.StartUp()) {
    return End(shell.ExitCode());
  }
  StartedUp();
  bool goOn = true;
  while (goOn) {
    if (beforePass) {
      beforePass();
    }
    goOn = shell.RunPass();
    AfterPass(takeRequests());
  }
  return End(shell.ShutDown());
}

void LiveSession::Begin(Shell& shell, std::ostream& log) {
  shell_ = &shell;
  log_ = &log;
  if (recorder_) {
    for (const std::string& line : MachineLines(machine_)) {
      recorder_->Line(line);
    }
  }
  PassInputLog::Begin(shell.system().platform.host);
}

void LiveSession::StartedUp() {
  if (recorder_) {
    // The run has really begun (the window is made): only now may an earlier
    // recording of the name be emptied, not for a run that never showed.
    recorder_->Begin();
    recorder_->StartedUp(shell_->system().random.LastSeed());
  }
}

void LiveSession::AfterPass(const std::vector<LiveRequest>& requests) {
  if (movie_) {
    movie_->AddPass(Seen(true));
  }
  RecordPass();
  DoRequests(requests);
  if (Clock::now() - lastFlush_ >= kFlushInterval) {
    Flush();
  }
}

void LiveSession::DoRequests(const std::vector<LiveRequest>& requests) {
  for (const LiveRequest request : requests) {
    switch (request) {
      case LiveRequest::Screenshot:
      case LiveRequest::ScreenshotNoPointer:
        Screenshot(request == LiveRequest::Screenshot);
        break;
      case LiveRequest::ToggleMovie:
        if (movie_) {
          EndMovie();
        } else {
          StartMovie();
        }
        break;
    }
  }
}

int LiveSession::End(int exitCode) {
  EndMovie();
  if (!options_.state.empty()) {
    // After shutdown, as a replay's `state` after the Esc sees it; beside,
    // then renamed, so a write that fails leaves the old file as it was.
    const std::string text = StateJson(shell_->system()).dump(2) + "\n";
    const std::string why = WriteBeside(OutputFolder::Anywhere(), options_.state, true,
                                        [&text](DescriptorWriter& out) { return out.Write(text); });
    if (why.empty()) {
      Record("state " + options_.state.string());
    } else {
      Lost("fexos: cannot write " + options_.state.string() + ": " + why);
    }
  }
  Flush();
  if (recorder_ && !recorder_->Close()) {
    Lost("fexos: cannot write " + options_.record.string() + ": " + recorder_->Why());
  }
  recorder_.reset();
  return outputLost_ ? kOutputLostExitCode : exitCode;
}

void LiveSession::RecordPass() {
  Host& host = shell_->system().platform.host;
  if (!recorder_) {
    host.Keys().TakeEntries();
    return;
  }
  const PassInput input = passInput_.AfterPass(host);
  recorder_->Pass(input.x, input.y, input.leftDown, input.keyTexts);
}

void LiveSession::Screenshot(bool withPointer) {
  std::string why;
  const std::filesystem::path file = FreePictureName(options_.pictures, LocalNow(), "png", why);
  if (!file.empty()) {
    const Picture& seen = Seen(withPointer);
    why = WriteBeside(OutputFolder::Anywhere(), file, false,
                      [&seen](DescriptorWriter& out) { return WriteLayerPng(out, seen); });
  }
  if (!why.empty()) {
    Lost("fexos: cannot write a screenshot" + (file.empty() ? "" : " to " + file.string()) + ": " +
         why);
    return;
  }
  Say("fexos: screenshot written to " + file.string());
  Record("shot " + file.string() + (withPointer ? "" : " nopointer"));
}

void LiveSession::StartMovie() {
  // Made in a file beside the name, which it takes only when whole.
  std::string why;
  movieFile_ = FreePictureName(options_.pictures, LocalNow(), "gif", why);
  if (!movieFile_.empty()) {
    why = movieBeside_.Make(OutputFolder::Anywhere(), movieFile_, false);
  }
  if (why.empty()) {
    // Should this run out of memory, the new file goes with movieBeside_.
    movie_ = GifMovie::Create(movieBeside_.Writer());
    if (!movie_) {
      const int error = movieBeside_.Writer().Error();
      why = error != 0 ? std::strerror(error) : "it could not be begun";
      movieBeside_.Drop();
    }
  }
  if (!movie_) {
    Lost("fexos: cannot make a movie" + (movieFile_.empty() ? "" : " in " + movieFile_.string()) +
         ": " + why);
    return;
  }
  Say("fexos: making a movie of the window in " + movieFile_.string() + " (Shift+F12 ends it)");
  Record("movie " + movieFile_.string());
}

void LiveSession::EndMovie() {
  if (!movie_) {
    return;
  }
  const bool closed = movie_->Close();
  const int error = movieBeside_.Writer().Error();
  movie_.reset();
  Record("movie end");
  std::string why;
  if (closed) {
    why = movieBeside_.PutInPlace();
  } else {
    movieBeside_.Drop();
    why = error != 0 ? std::strerror(error) : "it could not be written whole";
  }
  if (why.empty()) {
    Say("fexos: movie written to " + movieFile_.string());
  } else {
    Lost("fexos: cannot write the movie " + movieFile_.string() + ": " + why);
  }
}

void LiveSession::Record(const std::string& line) {
  if (recorder_) {
    recorder_->Line(line);
  }
}

void LiveSession::Flush() {
  lastFlush_ = Clock::now();
  if (recorder_ && !recorder_->Flush() && !recorder_->Why().empty()) {
    Lost("fexos: the recording stopped: cannot write " + options_.record.string() + ": " +
         recorder_->Why() +
         (recorder_->CutBack() ? "; it is cut back to its last whole pass, pass " +
                                     std::to_string(recorder_->PassesWritten())
                               : "; it could not be cut back to its last whole pass"));
    recorder_.reset();
  }
}

void LiveSession::Lost(const std::string& line) {
  outputLost_ = true;
  Say(line);
}

void LiveSession::Say(const std::string& line) {
  *log_ << line << '\n' << std::flush;
  said_.push_back(line);
}

const LiveSession::Picture& LiveSession::Seen(bool withPointer) {
  const std::span<const uint8_t> screen = shell_->system().platform.kit.LayerPixels(kScreenLayer);
  const std::span<const uint8_t, kLayerBytes> whole(screen.data(), kLayerBytes);
  if (withPointer) {
    shell_->system().platform.host.Mouse().Composite(whole, seen_);
  } else {
    std::copy(whole.begin(), whole.end(), seen_.begin());
  }
  return seen_;
}

}  // namespace fex
