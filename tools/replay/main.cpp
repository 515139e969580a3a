// fexos-replay SCRIPT: runs the shell on the headless host as the script says
// and exits with the shell's exit code (2 for a script it does not understand
// or cannot read; 1 when memory runs out, each file it writes then left as it
// was).

#include <csignal>
#include <iostream>
#include <new>
#include <string>

#include "script/PrintableText.h"
#include "script/ScriptFile.h"
#include "tools/replay/ReplayFiles.h"
#include "tools/replay/ReplayRunner.h"

namespace {

constexpr int kOutOfMemoryExitCode = 1;

int RunReplay(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: fexos-replay SCRIPT\n";
    return fex::kReplayBadScript;
  }
  std::string text;
  if (const std::string why = fex::ReadScriptFile(argv[1], text); !why.empty()) {
    std::cerr << "fexos-replay: cannot read " << fex::PrintableText(argv[1]) << ": " << why << '\n';
    return fex::kReplayBadScript;
  }
  return fex::RunReplayScript(text, argv[1], std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
  // A file size limit fails the write (EFBIG), reported as any other failed
  // write, rather than killing the run with its files half written.
  std::signal(SIGXFSZ, SIG_IGN);
  try {
    return RunReplay(argc, argv);
  } catch (const std::bad_alloc&) {
    // The file being written when it ran out was dropped on the way here.
    std::cerr << "fexos-replay: out of memory\n";
    return kOutOfMemoryExitCode;
  }
}
