#include "record/LiveSession.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <ostream>
#include <system_error>

#include "engine/MadeBy.h"
#include "formats/FileReplace.h"
#include "formats/IndexedPng.h"
#include "formats/StateJson.h"
#include "pc/LayerGeometry.h"
#include "record/PictureNames.h"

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

// Why the final state could not be written at the end, found at the start:
// what is at the name, and whether a file can be made beside it.
std::string CannotWriteState(const std::filesystem::path& file) {
  FileBeside probe;
  return probe.Make(OutputFolder::Anywhere(), file, true);  // and it goes again with probe
}

}  // namespace

std::unique_ptr<LiveSession> LiveSession::Create(const LiveOptions& options, std::ostream& log,
                                                 std::string& why) {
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
    recorder = ScriptRecorder::Create(options.record, MadeBy("fexos --record"), why);
    if (!recorder) {
      why = "cannot write " + options.record.string() + ": " + why;
      return nullptr;
    }
  }
  return std::unique_ptr<LiveSession>(new LiveSession(options, log, std::move(recorder)));
}

LiveSession::LiveSession(LiveOptions options, std::ostream& log,
                         std::unique_ptr<ScriptRecorder> recorder)
    : options_(std::move(options)), log_(log), recorder_(std::move(recorder)) {}

LiveSession::~LiveSession() = default;

void LiveSession::AfterPass(Engine& engine) {
  if (movie_) {
    movie_->AddPass(engine.Seen(true));
  }
  if (Clock::now() - lastFlush_ >= kFlushInterval) {
    Flush(engine);
  }
}

void LiveSession::Do(PictureRequest request, Engine& engine) {
  switch (request) {
    case PictureRequest::Screenshot:
    case PictureRequest::ScreenshotNoPointer:
      Screenshot(engine, request == PictureRequest::Screenshot);
      break;
    case PictureRequest::ToggleMovie:
      if (movie_) {
        EndMovie(engine);
      } else {
        StartMovie(engine);
      }
      break;
  }
}

void LiveSession::End(Engine& engine) {
  EndMovie(engine);
  if (!options_.state.empty()) {
    // After shutdown, as a replay's `state` after the Esc sees it; beside,
    // then renamed, so a write that fails leaves the old file as it was.
    const std::string text = StateJson(engine.system()).dump(2) + "\n";
    const std::string why = WriteBeside(OutputFolder::Anywhere(), options_.state, true,
                                        [&text](DescriptorWriter& out) { return out.Write(text); });
    // In place even when only its folder's sync failed.
    if (why.empty() || why.starts_with(kFolderNotSynced)) {
      engine.RecordLine("state " + options_.state.string());
    }
    if (!why.empty()) {
      Lost("fexos: " + WriteFailed(options_.state.string(), why));
    }
  }
  Flush(engine);
  if (std::string why; !engine.CloseRecording(why)) {
    Lost("fexos: cannot write " + options_.record.string() + ": " + why);
  }
}

void LiveSession::Screenshot(Engine& engine, bool withPointer) {
  std::string why;
  const std::filesystem::path file = FreePictureName(options_.pictures, LocalNow(), "png", why);
  if (!file.empty()) {
    const Engine::PictureView seen = engine.Seen(withPointer);
    why = WriteBeside(OutputFolder::Anywhere(), file, false,
                      [seen](DescriptorWriter& out) { return WriteLayerPng(out, seen); });
  }
  if (why.starts_with(kFolderNotSynced)) {
    Lost("fexos: " + WriteFailed("the screenshot " + file.string(), why));
    engine.RecordLine("shot " + file.string() + (withPointer ? "" : " nopointer"));
    return;
  }
  if (!why.empty()) {
    Lost("fexos: cannot write a screenshot" + (file.empty() ? "" : " to " + file.string()) + ": " +
         why);
    return;
  }
  Say("fexos: screenshot written to " + file.string());
  engine.RecordLine("shot " + file.string() + (withPointer ? "" : " nopointer"));
}

void LiveSession::StartMovie(Engine& engine) {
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
  engine.RecordLine("movie " + movieFile_.string());
}

void LiveSession::EndMovie(Engine& engine) {
  if (!movie_) {
    return;
  }
  const bool closed = movie_->Close();
  const int error = movieBeside_.Writer().Error();
  movie_.reset();
  engine.RecordLine("movie end");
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
    Lost("fexos: " + WriteFailed("the movie " + movieFile_.string(), why));
  }
}

void LiveSession::Flush(Engine& engine) {
  lastFlush_ = Clock::now();
  // The session's played lines as well: a run killed while it plays keeps them.
  if (std::string why; !engine.FlushRecording(why, Engine::Flushed::WithPlayedLines)) {
    Lost("fexos: the recording stopped: cannot write " + options_.record.string() + ": " + why);
  }
}

void LiveSession::Lost(const std::string& line) {
  outputLost_ = true;
  Say(line);
}

void LiveSession::Say(const std::string& line) {
  log_ << line << '\n' << std::flush;
  said_.push_back(line);
}

}  // namespace fex
