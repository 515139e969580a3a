#pragma once

// Runs a parsed replay script on the real shell through the same engine as
// fexos and the page, on the headless host with a recording console, so that
// a script always gives the same files. The first `pass` starts the shell; after
// the pass that reads Esc (or a failed start-up) the shell has ended and
// further passes do nothing, while the writing commands go on working on its
// final state. At the end of the script a shell still running gets an Esc.

#include <array>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Engine.h"
#include "engine/HostControls.h"
#include "formats/FileReplace.h"
#include "formats/GifMovie.h"
#include "formats/OutputFolder.h"
#include "hosts/headless/HeadlessPc.h"
#include "script/ReplayScript.h"

namespace fex {

// Exit codes of the replay itself; otherwise it exits with the shell's code.
// Drive D: is not given (`data DIR`) and the shipped one cannot be found:
// the start-up could not have begun, as a failed one is exit code 1.
inline constexpr int kReplayNoDriveD = 1;
inline constexpr int kReplayBadScript = 2;
inline constexpr int kReplayWriteFailed = 3;

// The option by which the user lets a script write anywhere (ReplayOptions).
inline constexpr const char* kTrustScriptOption = "--trust-script";

// Where a replay writes, and what the user lets a script do.
struct ReplayOptions {
  // The folder the script's files are written beneath (--out DIR).
  std::filesystem::path out = ".";
  // The script may name files anywhere and a drive D: of its own (`data DIR`)
  // (--trust-script): for the user's own scripts, never one received.
  bool trustScript = false;
};

class ReplayRunner {
 public:
  // The files the script names are written in outputs: beneath the working
  // directory unless the runner is told otherwise.
  explicit ReplayRunner(const ReplaySetup& setup,
                        OutputFolder outputs = OutputFolder::Beneath("."));
  ReplayRunner(const ReplayRunner&) = delete;
  ReplayRunner& operator=(const ReplayRunner&) = delete;
  ~ReplayRunner();

  // Runs the commands in order, then ends the shell if they did not. Returns
  // the shell's exit code, or kReplayWriteFailed when a file could not be written
  // (each failure is reported on errors as "<scriptName>:<line>: ...").
  int Run(const std::vector<ReplayCommand>& commands, std::string_view scriptName,
          std::ostream& errors);
  // The same one command at a time: Do for each, then Finish once (it ends a
  // movie left open, and reports it on errors if it cannot be written).
  void Do(const ReplayCommand& command, std::string_view scriptName, std::ostream& errors);
  int Finish(std::string_view scriptName, std::ostream& errors);

  bool ShellEnded() const { return engine_.Ended(); }
  // An open on drive D: failed for want of a file descriptor.
  bool DescriptorsRanOut() const { return pc_.drive.DescriptorsRanOut(); }
  const RecordingConsole& console() const { return pc_.console; }
  const Kit& kit() const { return pc_.kit; }
  System& system() { return engine_.system(); }
  Engine& engine() { return engine_; }
  HeadlessHost& host() { return pc_.host; }
  const Shell& shell() const { return engine_.shell(); }
  // The script's input as the passes so far left it.
  const ScriptInput& input() const { return engine_.input(); }

 private:
  void RunPasses(int32_t count);
  // Empty, or why the file could not be written.
  std::string Write(const ReplayCommand& command);
  void StartMovie(const ReplayCommand& command, std::string_view scriptName, std::ostream& errors);
  void EndMovie(std::string_view scriptName, std::ostream& errors);
  // "<scriptName>:<line>: cannot write <file>: <why>", and the replay's exit code says so.
  void ReportUnwritable(const ReplayCommand& command, std::string_view why,
                        std::string_view scriptName, std::ostream& errors);

  HeadlessPc pc_;
  OutputFolder outputs_;
  NoHostControls controls_;
  Engine engine_;
  bool writeFailed_ = false;
  // The movie being made, one frame a pass, into a new file beside the one the
  // `movie` line names, which it replaces at the end. The file outlives the
  // movie that writes into it, and goes with the runner if it is not whole.
  ReplayCommand movieCommand_;
  FileBeside movieFile_;
  std::unique_ptr<GifMovie> movie_;
};

// Parses and runs a whole script. Lines it does not understand, and, unless
// options trust the script, lines that name a file outside options.out or a
// drive D: of their own, are reported as "<scriptName>:<line>: <what>" and
// nothing runs: the result is then kReplayBadScript.
// Control bytes from the script are shown escaped. The commands are parsed a
// second time as they run rather than kept, so memory does not grow with the
// script's length.
int RunReplayScript(std::string_view text, std::string_view scriptName, std::ostream& errors,
                    const ReplayOptions& options = {});

}  // namespace fex
