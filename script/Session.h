#pragma once

// A script read whole to be played on a live host (fexos --play, the page):
// the machine it sets up, and its input up to where the session ends. A
// recording ends with the Esc that ended its run; a player stops just before
// the pass that would read it, on the last desktop of the session, so that
// the user can take over from there. Each pass reads one key, so that pass
// is known before anything runs.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "script/ReplayScript.h"
#include "script/SessionInput.h"

namespace fex {

struct Session {
  ReplaySetup setup;
  // `mouse`, `down`, `up`, `key` and `pass` in order, up to the session's end,
  // packed: a session held takes at most its file's size.
  SessionInput input;
  int64_t passes = 0;  // the passes it plays
  // `shot`, `layer`, `state`, `console` and `movie` lines: a player writes no files.
  int64_t unwrittenLines = 0;
};

struct SessionRead {
  Session session;
  // Empty when the script can be played; else its lines, as fexos-replay says them.
  std::string error;
};

// name is the script's name in the messages.
SessionRead ReadSession(std::string_view text, std::string_view name);

// The script lines that set up machine, before its first pass (none for the
// machine every host describes by default).
std::vector<std::string> MachineLines(const MachineDescription& machine);

}  // namespace fex
