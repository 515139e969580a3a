#pragma once

// What the program around the shell keeps of a live run, between the passes
// the engine runs: screenshots and movies of what the user sees, asked for
// with keys the shell never sees, the file of the run's recording (--record)
// and its final state (--state). It runs on any host whose program writes
// files; the host only says which of these the user asked for.
//
// After a pass, the engine records the pass, then the pass's picture goes to
// the movie being made, then what the user asked for during it is done and
// its line recorded. Replaying the recording so runs the same passes, and
// writes each screenshot and movie again, byte for byte.

#include <chrono>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/PictureKeeper.h"
#include "formats/FileReplace.h"
#include "formats/GifMovie.h"
#include "script/ScriptRecorder.h"

namespace fex {

// The exit code of a run that lost an output the user asked for (a
// screenshot, a movie, the recording, the final state), as fexos-replay's
// for a file it could not write; each was said on the log.
inline constexpr int kOutputLostExitCode = 3;

struct LiveOptions {
  std::filesystem::path record;          // empty: no recording
  std::filesystem::path state;           // empty: no final state
  std::filesystem::path pictures = ".";  // where screenshots and movies go
};

class LiveSession final : public PictureKeeper {
 public:
  // Nothing, with why, when the recording or the final state cannot be
  // written (not a regular file, a folder that is missing or closed to
  // writing) or both name one file; nothing else has happened then.
  // Messages go to log.
  static std::unique_ptr<LiveSession> Create(const LiveOptions& options, std::ostream& log,
                                             std::string& why);
  ~LiveSession() override;

  // The run's recording, for the engine to write (Engine::Record); empty
  // without --record.
  std::unique_ptr<ScriptRecorder> TakeRecorder() { return std::move(recorder_); }

  void AfterPass(Engine& engine) override;
  void Do(PictureRequest request, Engine& engine) override;
  void BeforeSeek(Engine& engine) override { EndMovie(engine); }
  // The movie ended, the final state written, the recording closed.
  void End(Engine& engine) override;

  // The run's exit code, given the shell's: kOutputLostExitCode when an
  // output was lost.
  int ExitCode(int shellExitCode) const {
    return outputLost_ ? kOutputLostExitCode : shellExitCode;
  }
  // Every line said on the log so far, for saying again where the log was lost.
  const std::vector<std::string>& Said() const { return said_; }

 private:
  using Clock = std::chrono::steady_clock;

  LiveSession(LiveOptions options, std::ostream& log, std::unique_ptr<ScriptRecorder> recorder);
  void Screenshot(Engine& engine, bool withPointer);
  void StartMovie(Engine& engine);
  void EndMovie(Engine& engine);
  void Flush(Engine& engine);
  void Say(const std::string& line);
  void Lost(const std::string& line);  // said, and the exit code says so

  LiveOptions options_;
  std::ostream& log_;
  std::unique_ptr<ScriptRecorder> recorder_;  // until the engine takes it
  std::filesystem::path movieFile_;
  // Where the movie is made until it is whole; it outlives the movie, and
  // goes with the session if the movie is never whole.
  FileBeside movieBeside_;
  std::unique_ptr<GifMovie> movie_;
  Clock::time_point lastFlush_ = Clock::now();
  std::vector<std::string> said_;
  bool outputLost_ = false;
};

}  // namespace fex
