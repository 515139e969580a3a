// fexos: the desktop in a real window. The shell itself is started without
// arguments, as from the DOS prompt; the options are the window's. Ends with
// Esc (or the window's close button, Ctrl+C, SIGTERM, SIGHUP, the window
// destroyed from outside), exit code 0; when the display is lost, 1, as when
// memory runs out (one line, the terminal back as it was). Between
// the passes the live session takes the window's screenshots and movies and
// writes the recording (--record) and the final state (--state).

#include <csignal>
#include <cstdio>
#include <iostream>
#include <new>
#include <span>
#include <string>
#include <vector>

#include "hosts/sdl/CommandLine.h"
#include "hosts/sdl/SdlHost.h"
#include "hosts/sdl/TerminalConsole.h"
#include "pc/DataFolder.h"
#include "pc/DescriptorLimit.h"
#include "pc/DosDrive.h"
#include "pc/Kit.h"
#include "pc/Platform.h"
#include "record/LiveSession.h"
#include "shell/Shell.h"

namespace {

constexpr int kNoDisplayExitCode = 1;
constexpr int kNoDriveDExitCode = 1;
constexpr int kOutOfMemoryExitCode = 1;
constexpr int kDisplayLostExitCode = 1;
constexpr int kUnwritableOutputExitCode = 2;

std::vector<fex::LiveRequest> LiveRequests(fex::SdlHost& host) {
  std::vector<fex::LiveRequest> requests;
  for (const fex::SdlHost::Request request : host.TakeRequests()) {
    switch (request) {
      case fex::SdlHost::Request::Screenshot:
        requests.push_back(fex::LiveRequest::Screenshot);
        break;
      case fex::SdlHost::Request::ScreenshotNoPointer:
        requests.push_back(fex::LiveRequest::ScreenshotNoPointer);
        break;
      case fex::SdlHost::Request::ToggleMovie:
        requests.push_back(fex::LiveRequest::ToggleMovie);
        break;
    }
  }
  return requests;
}

int RunFexos(int argc, char** argv) {
  const char* const* arguments = argv;
  fex::CommandLine commandLine;
  const fex::CommandLineVerdict verdict = fex::ReadCommandLine(
      std::span(arguments, static_cast<std::size_t>(argc)), commandLine, std::cout, std::cerr);
  if (!verdict.run) {
    return verdict.exitCode;
  }
  // Never a folder of the working directory's in its place.
  const auto driveD = fex::ShippedDriveD();
  if (!driveD) {
    std::fprintf(stderr, "fexos: %.*s\n", static_cast<int>(fex::kNoShippedDriveD.size()),
                 fex::kNoShippedDriveD.data());
    return kNoDriveDExitCode;
  }

  // A recording or a final state that cannot be written is refused before anything shows.
  fex::LiveOptions live;
  live.record = commandLine.record;
  live.state = commandLine.state;
  std::string why;
  const auto session = fex::LiveSession::Create(live, why);
  if (!session) {
    std::fprintf(stderr, "fexos: %s\n", why.c_str());
    return kUnwritableOutputExitCode;
  }

  fex::SdlHost host(commandLine.window);
  // Before the start-up lines and their pause: without a display there is no run.
  if (const std::string noDisplay = host.ConnectDisplay(); !noDisplay.empty()) {
    std::fprintf(stderr, "%s\n", noDisplay.c_str());
    return kNoDisplayExitCode;
  }
  fex::Kit kit(host);
  fex::TerminalConsole console;
  fex::DosDrive drive(*driveD);
  fex::Platform platform{host, kit, console, drive};
  fex::Shell shell(platform);
  const int exitCode = session->Run(
      shell, [&host] { return LiveRequests(host); }, std::cerr);
  // What was said on stderr during the run (where screenshots went, why no
  // window opened) went with the alternate screen: the console says it again.
  for (const std::string& line : session->Said()) {
    console.KeepAside(line);
  }
  if (!host.WindowProblem().empty()) {
    console.KeepAside(host.WindowProblem());
  }
  // Back on the user's own screen first, where what follows stays readable.
  console.LeaveAlternateScreen();
  if (host.DisplayLost()) {
    console.SayAgain(stderr, false);
    std::fputs("fexos: the connection to the display was lost\n", stderr);
    return kDisplayLostExitCode;
  }
  // So is the fatal line of a run that failed.
  console.SayAgain(stderr, exitCode != 0);
  if (drive.DescriptorsRanOut()) {
    std::fprintf(stderr, "fexos: %s\n", fex::TooFewDescriptors("open drive D:'s files").c_str());
  }
  return exitCode;
}

}  // namespace

int main(int argc, char** argv) {
  // A write past a file size limit fails (EFBIG) and is reported as a full
  // disk is, and a closed pipe on stdout fails its writes (EPIPE): neither
  // ends the run without its shutdown and its files.
  std::signal(SIGXFSZ, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
  try {
    return RunFexos(argc, argv);
  } catch (const std::bad_alloc&) {
    // What was made is gone by now: the window closed, the terminal back on
    // its own screen, the recording written up to its last whole pass.
    std::fputs("fexos: out of memory\n", stderr);
    return kOutOfMemoryExitCode;
  }
}
