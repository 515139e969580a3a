// fexos: the desktop in a real window. The shell itself is started without
// arguments, as from the DOS prompt; the options are the window's. Ends with
// Esc (or the window's close button, Ctrl+C, SIGTERM, SIGHUP, the window
// destroyed from outside), exit code 0; when the display is lost, 1, as when
// memory runs out (one line, the terminal back as it was); 3 when an output
// was lost during the run (record/LiveSession.h). The engine runs the shell
// and the session --play plays; between its passes the window's keys go to
// the engine's player, and the live session takes the window's screenshots
// and movies and writes the recording (--record) and the final state
// (--state).

#include <csignal>
#include <cstdio>
#include <iostream>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/PlayerCommand.h"
#include "hosts/headless/HeadlessPc.h"
#include "hosts/sdl/CommandLine.h"
#include "hosts/sdl/SdlHost.h"
#include "hosts/sdl/TerminalConsole.h"
#include "pc/DataFolder.h"
#include "pc/DescriptorLimit.h"
#include "pc/DosDrive.h"
#include "pc/Kit.h"
#include "pc/Platform.h"
#include "programs/fexos/WindowControls.h"
#include "record/LiveSession.h"
#include "script/PrintableText.h"
#include "script/ScriptFile.h"
#include "script/Session.h"

namespace {

constexpr int kNoDisplayExitCode = 1;
constexpr int kNoDriveDExitCode = 1;
constexpr int kOutOfMemoryExitCode = 1;
constexpr int kDisplayLostExitCode = 1;
constexpr int kUnwritableOutputExitCode = 2;
constexpr int kUnplayableExitCode = 2;

// The script --play names, read whole and checked before anything shows: a
// script fexos-replay refuses is refused with its words and exit code 2.
std::optional<fex::Session> ReadPlayed(const std::string& file, int& exitCode) {
  std::string text;
  if (const std::string why = fex::ReadScriptFile(file, text); !why.empty()) {
    std::fprintf(stderr, "fexos: cannot read %s: %s\n", fex::PrintableText(file).c_str(),
                 why.c_str());
    exitCode = kUnplayableExitCode;
    return std::nullopt;
  }
  fex::SessionRead read = fex::ReadSession(text, file);
  if (!read.error.empty()) {
    std::fputs(read.error.c_str(), stderr);
    exitCode = kUnplayableExitCode;
    return std::nullopt;
  }
  if (read.session.unwrittenLines > 0) {
    std::fprintf(stderr,
                 "fexos: %lld lines of shot, layer, state, console or movie in %s are "
                 "skipped: a session played in the window writes no files\n",
                 static_cast<long long>(read.session.unwrittenLines),
                 fex::PrintableText(file).c_str());
  }
  return std::move(read.session);
}

// The player's keys, on the terminal when a session begins to play and on `?`.
// As wide as the help's column of keys.
constexpr std::size_t kKeyColumn = 19;

void SayPlayerKeys() {
  std::fputs("fexos: the player's keys while the session plays:\n", stderr);
  std::fputs(fex::PlayerKeysText(kKeyColumn).c_str(), stderr);
}

fex::PictureRequest PictureRequestOf(fex::SdlHost::Request request) {
  switch (request) {
    case fex::SdlHost::Request::Screenshot:
      return fex::PictureRequest::Screenshot;
    case fex::SdlHost::Request::ScreenshotNoPointer:
      return fex::PictureRequest::ScreenshotNoPointer;
    case fex::SdlHost::Request::ToggleMovie:
      break;
  }
  return fex::PictureRequest::ToggleMovie;
}

// Passes of the run that builds a played session's keyframes ahead, after
// each step once the desktop shows: about a millisecond's worth.
constexpr int64_t kBuildAheadSlice = 2000;

// The run in the window: the engine stepped, its pace the window's own
// (a pass's input waits for the display's retrace), the window idling
// while nothing is due; after each step the keyframes built a little
// further, the window's keys and its requests.
int RunInWindow(fex::SdlHost& host, fex::Engine& engine) {
  bool building = true;
  while (!engine.Ended()) {
    if (engine.Due()) {
      engine.Step();
    } else {
      host.Idle();
    }
    if (building && engine.Started()) {
      building = engine.BuildAhead(kBuildAheadSlice);
    }
    for (const std::string& name : host.TakePlayerKeys()) {
      const std::optional<fex::PlayerOrder> order = fex::PlayerOrderForKey(name);
      if (order && order->command == fex::PlayerCommand::ShowKeys) {
        SayPlayerKeys();
      } else if (order) {
        engine.Command(*order);
      }
    }
    for (const fex::SdlHost::Request request : host.TakeRequests()) {
      engine.Ask(PictureRequestOf(request));
    }
  }
  return engine.End();
}

int RunFexos(int argc, char** argv) {
  const char* const* arguments = argv;
  fex::CommandLine commandLine;
  // A mistake's line names what was given, shown escaped as fexos-replay shows
  // a script's words: a control byte in an argument must not drive the terminal.
  std::ostringstream mistakes;
  const fex::CommandLineVerdict verdict =
      fex::ReadCommandLine(std::span(arguments, static_cast<std::size_t>(argc)), commandLine,
                           std::cout, mistakes, fex::PlayerKeysText(kKeyColumn));
  std::istringstream said(mistakes.str());
  for (std::string line; std::getline(said, line);) {
    std::cerr << fex::PrintableText(line) << '\n';
  }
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

  std::optional<fex::Session> played;
  if (!commandLine.play.empty()) {
    int exitCode = 0;
    played = ReadPlayed(commandLine.play, exitCode);
    if (!played) {
      return exitCode;
    }
  }

  // A recording or a final state that cannot be written is refused before anything shows.
  fex::LiveOptions live;
  live.record = commandLine.record;
  live.state = commandLine.state;
  std::string why;
  const auto session = fex::LiveSession::Create(live, std::cerr, why);
  if (!session) {
    std::fprintf(stderr, "fexos: %s\n", fex::PrintableText(why).c_str());
    return kUnwritableOutputExitCode;
  }

  fex::SdlHost host(commandLine.window);
  // Before the start-up lines and their pause: without a display there is no run.
  if (const std::string noDisplay = host.ConnectDisplay(); !noDisplay.empty()) {
    std::fprintf(stderr, "%s\n", noDisplay.c_str());
    return kNoDisplayExitCode;
  }
  if (played) {
    host.PlaySession(played->setup.machine, played->setup.timeOfDay);
  }
  fex::Kit kit(host);
  fex::TerminalConsole console;
  fex::DosDrive drive(*driveD);
  fex::Platform platform{host, kit, console, drive};
  fex::WindowControls controls(host);
  // The keyframes' own run, on a PC without a window (with its own expanded
  // memory): only a session played has keyframes. Made before the engine, so
  // that it outlives the background shell the engine runs on it.
  std::unique_ptr<fex::HeadlessPc> background;
  if (played) {
    background = std::make_unique<fex::HeadlessPc>(*driveD, host.Machine());
  }
  // The shell's tables and the kit's screen are large: kept off the stack.
  const auto engine = std::make_unique<fex::Engine>(platform, controls);
  if (played) {
    background->host.SetTimeOfDay(played->setup.timeOfDay);
    engine->Play(*played, fex::AtSessionEnd::GoLive);
    engine->BuildAheadOn(background->platform);
    SayPlayerKeys();
  }
  engine->Record(session->TakeRecorder());
  engine->Keep(*session);
  const int exitCode = session->ExitCode(RunInWindow(host, *engine));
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
