#include "hosts/sdl/CommandLine.h"

#include <CLI/CLI.hpp>
#include <ostream>

namespace fex {

namespace {

constexpr int kUsageExitCode = 2;
constexpr int kMinimumScale = 1;
constexpr int kMaximumScale = 10;

// The window's own keys: the shell never sees them.
constexpr const char* kKeys =
    "Keys in the window:\n"
    "  Alt+Enter, F11     fullscreen on and off\n"
    "  F10                4:3 aspect on and off\n"
    "  F12, PrintScreen   a screenshot, fexos-YYYYMMDD-HHMMSS.png in the working folder\n"
    "  Shift+F12          a movie of the window (an animated GIF) on and off\n"
    "  Esc                ends the run";

}  // namespace

CommandLineVerdict ReadCommandLine(std::span<const char* const> argv, CommandLine& into,
                                   std::ostream& out, std::ostream& err) {
  CLI::App app{"FEX OS V0.1, the desktop in a window of its own.", "fexos"};
  app.set_version_flag("--version", "fexos " FEXOS_VERSION);
  app.footer(kKeys);
  // One line an option; a new option is one more line here and a field in CommandLine.
  app.add_option("--scale", into.window.scale, "the window's starting scale, in whole pixels")
      ->check(CLI::Range(kMinimumScale, kMaximumScale))
      ->option_text("N (1 to 10)");
  app.add_flag("--fullscreen", into.window.fullscreen, "start fullscreen");
  app.add_flag("--aspect", into.window.aspect,
               "show the screen at 4:3, each pixel 1.2 times as tall as wide");
  app.add_option("--record", into.record,
                 "write the run as it goes as a script fexos-replay runs again")
      ->option_text("FILE");
  app.add_option("--state", into.state, "write the final state as JSON at the end")
      ->option_text("FILE");

  try {
    app.parse(static_cast<int>(argv.size()), argv.data());
  } catch (const CLI::CallForHelp&) {
    out << app.help();
    return {false, 0};
  } catch (const CLI::CallForVersion& version) {
    out << version.what() << '\n';
    return {false, 0};
  } catch (const CLI::ParseError& error) {
    err << "fexos: " << error.what() << '\n' << app.help();
    return {false, kUsageExitCode};
  }
  return {};
}

}  // namespace fex
