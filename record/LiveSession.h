#pragma once

// What the program around the shell does for a live run, between the passes
// of the main loop: screenshots and movies of what the user sees, asked for
// with keys the shell never sees, the recording of the run as a fexos-replay
// script (--record) and its final state (--state). It runs on any host; the
// host only says which of these the user asked for.
//
// Everything happens after a pass, in this order: the pass's picture goes to
// the movie being made, the pass goes into the recording, then what the user
// asked for during it is done and recorded. Replaying the recording so runs
// the same passes, and writes each screenshot and movie again, byte for byte.

#include <chrono>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "formats/FileReplace.h"
#include "formats/GifMovie.h"
#include "script/PassInputLog.h"
#include "script/ScriptRecorder.h"
#include "shell/Shell.h"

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

// What the user asked of the window itself during a pass.
enum class LiveRequest {
  Screenshot,           // the picture as shown, pointer and all
  ScreenshotNoPointer,  // the picture shown without the pointer (the host hid it)
  ToggleMovie,
};

class LiveSession {
 public:
  // Nothing, with why, when the recording or the final state cannot be
  // written (not a regular file, a folder that is missing or closed to
  // writing) or both name one file; nothing else has happened then.
  static std::unique_ptr<LiveSession> Create(const LiveOptions& options, std::string& why);
  ~LiveSession();

  // The whole run: start-up, passes until Esc, shutdown, with takeRequests
  // asked after every pass. Returns the shell's exit code, or
  // kOutputLostExitCode when an output was lost; messages go to log.
  // beforeStartUp and beforePass, when given, feed a session being played.
  int Run(Shell& shell, const std::function<std::vector<LiveRequest>()>& takeRequests,
          std::ostream& log, const std::function<void()>& beforeStartUp = {},
          const std::function<void()>& beforePass = {});

  // The same in steps, for tests: Begin before StartUp, StartedUp after it,
  // AfterPass after every pass, End after ShutDown with its exit code.
  void Begin(Shell& shell, std::ostream& log);
  void StartedUp();
  void AfterPass(const std::vector<LiveRequest>& requests);
  // What the user asked between two passes (a session paused): done at
  // once, on the picture of the last pass.
  void DoRequests(const std::vector<LiveRequest>& requests);
  int End(int exitCode);  // the exit code Run returns

  // The machine the run is on, as its recording says before the first pass
  // (a session played on a machine of its own); before Run or Begin.
  void SetMachine(const MachineDescription& machine) { machine_ = machine; }

  // Whether the run is written down as a script.
  bool Recording() const { return recorder_ != nullptr; }
  // Every line said on the log so far, for saying again where the log was lost.
  const std::vector<std::string>& Said() const { return said_; }

 private:
  using Clock = std::chrono::steady_clock;
  using Picture = std::array<uint8_t, kLayerBytes>;

  LiveSession(LiveOptions options, std::unique_ptr<ScriptRecorder> recorder);
  void RecordPass();
  void Screenshot(bool withPointer);
  void StartMovie();
  void EndMovie();
  void Record(const std::string& line);
  void Flush();
  void Say(const std::string& line);
  void Lost(const std::string& line);  // said, and the exit code says so
  const Picture& Seen(bool withPointer);

  LiveOptions options_;
  MachineDescription machine_;
  std::unique_ptr<ScriptRecorder> recorder_;
  Shell* shell_ = nullptr;
  std::ostream* log_ = nullptr;
  PassInputLog passInput_;
  std::filesystem::path movieFile_;
  // Where the movie is made until it is whole; it outlives the movie, and
  // goes with the session if the movie is never whole.
  FileBeside movieBeside_;
  std::unique_ptr<GifMovie> movie_;
  Clock::time_point lastFlush_ = Clock::now();
  Picture seen_{};
  std::vector<std::string> said_;
  bool outputLost_ = false;
};

}  // namespace fex
