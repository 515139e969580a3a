#pragma once

// A fexos-replay script, parsed: one command a line, `#` to the end of the line
// a comment, words separated by spaces. The whole script is parsed before
// anything runs, so a bad line stops the replay before the shell starts.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/MachineDescription.h"

namespace fex {

enum class ReplayVerb { Mouse, Down, Up, Key, Pass, Shot, Layer, State, Console, Movie, MovieEnd };

// One command that acts while the script runs (the machine set-up is folded
// into ReplaySetup instead).
struct ReplayCommand {
  ReplayVerb verb = ReplayVerb::Pass;
  int64_t line = 0;
  int32_t x = 0;            // mouse X; pass N; layer N; movie scale
  int32_t y = 0;            // mouse Y
  std::string text;         // the file of shot, layer, state, console, movie; the key text of key
  bool withPointer = true;  // shot or movie without `nopointer`
};

// What the lines before the first `pass` say about the emulated machine.
struct ReplaySetup {
  MachineDescription machine;
  int32_t timeOfDay = 0;
  std::string dataDir;   // empty: the data folder that ships with the program
  int64_t dataLine = 0;  // the line of `data DIR`, if any
};

struct ReplayScriptError {
  int64_t line = 0;
  std::string message;
};

struct ReplayScript {
  ReplaySetup setup;
  std::vector<ReplayCommand> commands;
  // The first kMaxKeptErrors lines not understood, in order; moreErrors
  // counts the rest, so that a script of garbage costs no memory per line.
  std::vector<ReplayScriptError> errors;
  int64_t moreErrors = 0;
};

inline constexpr std::size_t kMaxKeptErrors = 100;

// Scripts are read whole; a longer one is refused rather than read into
// memory without bound (the longest useful scripts are far shorter), saying
// why in these words.
inline constexpr std::uintmax_t kMaxScriptBytes = 64u << 20;
inline constexpr std::string_view kScriptTooLong = "it is longer than 64 MiB";

// The largest scale a `movie` line may ask for: the movie's own limit, which
// fexos-replay checks is the same.
inline constexpr int32_t kMaxMovieScale = 8;

// With each, every command goes to it in order instead of into the commands,
// so that a long script can be run as it is parsed, in constant memory.
ReplayScript ParseReplayScript(std::string_view text,
                               const std::function<void(const ReplayCommand&)>& each = nullptr);

}  // namespace fex
