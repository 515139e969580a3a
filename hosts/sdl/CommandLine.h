#pragma once

#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

#include "hosts/sdl/WindowOptions.h"

namespace fex {

// What fexos's command line asks for. The shell itself takes no options;
// these are the window's and the program's own.
struct CommandLine {
  WindowOptions window;
  std::string record;  // --record FILE: the run written as a fexos-replay script
  std::string state;   // --state FILE: the final state as JSON
  std::string play;    // --play FILE: a fexos-replay script played in the window, then live
};

// Whether fexos goes on to run, or ends at once with exitCode (after --help,
// --version, or an option it does not know or a value it cannot take).
struct CommandLineVerdict {
  bool run = true;
  int exitCode = 0;
};

// Reads argv (argv[0] is the program). --help and --version print on out; a
// mistake prints one line naming it, then the usage, on err and gives exit code 2.
// playerKeys: the lines the help gives for the keys while --play plays a
// session (the engine's, engine/PlayerCommand.h).
CommandLineVerdict ReadCommandLine(std::span<const char* const> argv, CommandLine& into,
                                   std::ostream& out, std::ostream& err,
                                   std::string_view playerKeys = {});

}  // namespace fex
