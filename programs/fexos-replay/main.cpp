// fexos-replay [--out DIR] [--trust-script] SCRIPT: runs the shell on the
// headless host as the script says and exits with the shell's exit code (2
// for a script it does not understand or cannot read, or one that names a
// file outside the folder it writes into; 3 when a file could not be
// written; 1 when memory runs out, each file it writes then left as it was).
// Its command line is read in ReplayCommandLine.cpp.

#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <iostream>
#include <new>
#include <span>
#include <string>

#include "script/PrintableText.h"
#include "script/ScriptFile.h"
#include "tools/replay/ReplayCommandLine.h"
#include "tools/replay/ReplayFiles.h"
#include "tools/replay/ReplayRunner.h"

namespace {

constexpr int kOutOfMemoryExitCode = 1;

int RunReplay(int argc, char** argv) {
  fex::ReplayCommandLine line;
  if (const fex::ReplayCommandLineVerdict verdict = fex::ReadReplayCommandLine(
          std::span<const char* const>(argv, static_cast<std::size_t>(argc)), line, std::cout,
          std::cerr);
      !verdict.run) {
    return verdict.exitCode;
  }
  // A folder to write into that is not there is said once, not at every line.
  struct stat folder {};
  const bool there = ::stat(line.out.c_str(), &folder) == 0;
  if (!there || !S_ISDIR(folder.st_mode)) {
    const std::string why = there ? "it is not a folder" : std::strerror(errno);
    std::cerr << "fexos-replay: --out " << fex::PrintableText(line.out) << ": " << why << '\n';
    return fex::kReplayBadScript;
  }
  std::string text;
  if (const std::string why = fex::ReadScriptFile(line.script, text); !why.empty()) {
    std::cerr << "fexos-replay: cannot read " << fex::PrintableText(line.script) << ": " << why
              << '\n';
    return fex::kReplayBadScript;
  }
  return fex::RunReplayScript(text, line.script, std::cerr, {line.out, line.trustScript});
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
