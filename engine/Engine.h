#pragma once

// One run of the shell for any host: its start-up, its passes and its
// shutdown; a session played into it (play, pause, a pass forward and back,
// speeds, a seek to any pass, take over); the recording of what is played
// and then lived; and what the user asks between passes, handed on to the
// program's PictureKeeper. fexos (live, --play, --record), the page and
// fexos-replay drive it; a host keeps only the mapping of its own input and
// display to it.
//
// The engine never waits: a host steps it (Step), and only the host's own
// pass input paces the passes (the window sleeps there; the page returns to
// the browser between steps and steps again when the pass is due).
//
// A seek restores the nearest keyframe before the pass (Keyframes, kept as
// the session plays or built ahead by a background run) and runs on from
// there, quiet: unpaced and unshown.
//
// The recording holds the session's own lines up to the pass it was taken
// over at (or ended at), then the passes lived, so that a replay of it runs
// the same passes whichever way the player went to get there.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/HostControls.h"
#include "engine/PictureKeeper.h"
#include "engine/PlayerCommand.h"
#include "pc/LayerGeometry.h"
#include "pc/Platform.h"
#include "script/PassInputLog.h"
#include "script/ReplayScript.h"
#include "script/ScriptInput.h"
#include "script/ScriptRecorder.h"
#include "script/Session.h"
#include "script/SessionPlayer.h"
#include "shell/Shell.h"

namespace fex {

class Keyframes;

enum class EngineMode {
  Live,       // no session: the user's input reaches the shell
  Playing,    // a session plays at its speed
  Paused,     // a session stands on a pass
  TakenOver,  // a session was played, the user has it from there
};

// What a host shows of the run.
struct EngineStatus {
  EngineMode mode = EngineMode::Live;
  int64_t played = 0;  // the session's passes run: the pass shown
  int64_t passes = 0;  // the session's passes (0 live)
  int speed = 1;       // 1, 2, 4, or 0: as fast as they go
  bool seeking = false;
  bool ended = false;  // the shell shut down, or its start-up failed
  int exitCode = 0;
  bool operator==(const EngineStatus&) const = default;
};

// What a session does at its last pass: the window goes live, the page
// stands paused there.
enum class AtSessionEnd { GoLive, Pause };

// Its pictures make it large (some 200 KB): keep it on the heap.
class Engine {
 public:
  using Picture = std::array<uint8_t, kLayerBytes>;
  using PictureView = std::span<const uint8_t, kLayerBytes>;

  // keyframeInterval: the passes between two keyframes (the default but for
  // the benchmarks, which try others).
  Engine(Platform& platform, HostControls& controls, int64_t keyframeInterval = 0);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Set up before the first step. The session and the keeper outlive the engine.
  void Play(const Session& session, AtSessionEnd atEnd);
  void Record(std::unique_ptr<ScriptRecorder> recorder);
  void Keep(PictureKeeper& keeper) { keeper_ = &keeper; }

  // What is due now, never waiting: the start-up, then one pass (its pace is
  // the host's), or a slice of a seek's passes. Nothing while paused, at the
  // end, or once the shell has ended.
  enum class Stepped { Nothing, StartedUp, Pass, Seeking, Ended };
  Stepped Step();
  // Whether Step would run something.
  bool Due() const;

  // What the user asks of the player, while a session plays (live, nothing):
  // kept, never run here; a seek's passes run in the steps after it, and one
  // asked before start-up once started up.
  void Command(const PlayerOrder& order);
  // Done at once, on the picture of the last pass.
  void Ask(PictureRequest request);

  // A seek's passes in one step at most: a far seek forward without a
  // keyframe near runs over several steps, so a page is never held up.
  static constexpr int64_t kSeekSlice = 4000;

  // fexos-replay's own steps, whatever a player would say: the start-up
  // (false when it failed), a pass (the start-up first), a script's input
  // line into the PC now.
  bool StartUp();
  void RunPass();
  void Take(const ReplayCommand& command);

  // Ends the run, once the shell has ended: a session's lines written to
  // the recording if it was never taken over, then the keeper's end (which
  // may close the recording; else the engine's end does). The exit code of
  // the shell (0 when it never started).
  int End();

  EngineStatus Status() const;
  bool Ended() const { return phase_ == Phase::Ended; }
  bool Started() const { return phase_ != Phase::NotStarted; }
  // What the user sees after the last pass, and a layer; once the shell has
  // shut down, as its last pass left them.
  PictureView Seen(bool withPointer);
  PictureView Layer(int16_t layer) const;
  System& system() { return shell_.system(); }
  Shell& shell() { return shell_; }
  const Shell& shell() const { return shell_; }
  // A script's input (Take) as the passes so far left it.
  const ScriptInput& input() const { return input_; }

  // A line of the program's own into the recording, after the passes so far.
  void RecordLine(std::string_view line);
  // Writes the recording up to the last pass; false, with why, once it
  // failed (the recording then stops). With the played lines, while a
  // session plays, the file holds them too after it (those of the pass
  // shown, in place of those an earlier flush wrote), so that a run killed
  // before the take-over leaves a script that replays to the pass it
  // played (the window's); without, they wait for the take-over or the end,
  // and a host that hands out the recording adds PlayedScript() (the page's).
  enum class Flushed { Recorded, WithPlayedLines };
  bool FlushRecording(std::string& why, Flushed what = Flushed::Recorded);
  // Writes it whole and closes it, at the end: false, with why, when that failed.
  bool CloseRecording(std::string& why);
  bool Recording() const { return recorder_ != nullptr; }
  // While a session plays, the lines a take-over at this pass would add to
  // the recording after what it holds (the session's own up to here, the
  // program's among them): a host that hands out the recording so far
  // (the page's Save) writes it after the flushed file. Empty once live.
  std::string PlayedScript() const;
  ScriptRecorder* recorder() { return recorder_.get(); }

  // The keyframes the seeks start from.
  const Keyframes& keyframes() const { return *keyframes_; }
  // A second run of the session on a PC of its own (a headless one, on the
  // session's machine and time of day), which builds the keyframes ahead of
  // the player, so that a seek anywhere is quick before the session has
  // played there; set before the first step.
  void BuildAheadOn(Platform& background);
  // `passes` more of that run, for a host's idle time; false once it has
  // built every keyframe of the session (or has none to build).
  bool BuildAhead(int64_t passes);

 private:
  enum class Phase { NotStarted, Running, Ended };

  bool PlaysSession() const {
    return player_.has_value() && (mode_ == EngineMode::Playing || mode_ == EngineMode::Paused);
  }
  // shown: not one of a seek's passes.
  void OnePass(bool shown);
  void ShutDown();
  void Seek(int64_t pass);
  void SeekSlice();
  void SetSpeed(int speed);
  void TakeOver();
  std::vector<std::string> PlayedLines(bool& leftDown) const;
  void WritePlayedLines();

  Platform& platform_;
  HostControls& controls_;
  Shell shell_;
  Phase phase_ = Phase::NotStarted;
  int exitCode_ = 0;

  const Session* session_ = nullptr;
  std::optional<SessionPlayer> player_;
  AtSessionEnd atEnd_ = AtSessionEnd::GoLive;
  EngineMode mode_ = EngineMode::Live;
  int speed_ = 1;
  int steps_ = 0;        // single passes asked while paused
  int64_t target_ = -1;  // the pass a seek runs to; -1: none
  std::unique_ptr<Keyframes> keyframes_;
  std::unique_ptr<Shell> background_;
  std::optional<SessionPlayer> backgroundPlayer_;

  ScriptInput input_;  // a script's input fed by the replay
  std::unique_ptr<ScriptRecorder> recorder_;
  PassInputLog passInput_;
  // Lines of the program's own while a session plays, by the pass they
  // follow: written with the session's lines at take-over or at the end.
  std::vector<std::pair<int64_t, std::string>> playedLines_;
  bool playedWritten_ = false;
  // The pass and the program's lines of the played lines last handed to the
  // recorder: played on or back, they are made again.
  std::optional<std::pair<int64_t, std::size_t>> playedFlushed_;

  PictureKeeper* keeper_ = nullptr;
  Picture seen_{};
  Picture black_{};  // a layer the kit does not hold
  // The layers and the picture of the last pass, kept before shutdown.
  std::vector<Picture> finalLayers_;
  std::optional<Picture> finalSeen_;
};

}  // namespace fex
