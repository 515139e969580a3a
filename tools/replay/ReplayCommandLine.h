#pragma once

#include <iosfwd>
#include <span>
#include <string>

namespace fex {

// What fexos-replay's command line asks for.
struct ReplayCommandLine {
  std::string script;        // SCRIPT: the script to run
  std::string out = ".";     // --out DIR: the folder the script's files are written beneath
  bool trustScript = false;  // --trust-script: the script may write anywhere, name a drive D:
};

// Whether fexos-replay goes on to run the script, or ends at once with
// exitCode (after --help, --version, or a word it does not take).
struct ReplayCommandLineVerdict {
  bool run = true;
  int exitCode = 0;
};

// Reads argv (argv[0] is the program). --help and --version print on out; a
// mistake prints one line naming it, then the usage, on err and gives exit
// code 2, as a script that cannot be read does.
ReplayCommandLineVerdict ReadReplayCommandLine(std::span<const char* const> argv,
                                               ReplayCommandLine& into, std::ostream& out,
                                               std::ostream& err);

}  // namespace fex
