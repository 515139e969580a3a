/*
 * Turns argv into the fields of a CommandLine and a verdict on whether the program goes on. Each
 * option is bound by reference to its field, so parsing fills the caller's struct directly, and
 * CLI11 reports help, version and mistakes as exceptions that become verdicts. A mistake passes
 * through PlainWords, which looks up the option's needs by name in kValuesNeeded, so an option
 * taking a value wants an entry there as well as its registration.
 */
#include "hosts/sdl/CommandLine.h"

#include <CLI/CLI.hpp>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace fex {

namespace {

constexpr int kUsageExitCode = 2;
constexpr int kMinimumScale = 1;
constexpr int kMaximumScale = 10;

// The window's own keys: the shell never sees them. The player's follow.
constexpr const char* kKeys =
    "Keys in the window:\n"
    "  Alt+Enter, F11     fullscreen on and off\n"
    "  F10                4:3 aspect on and off\n"
    "  F12, PrintScreen   a screenshot, fexos-YYYYMMDD-HHMMSS.png in the working folder\n"
    "  Shift+F12          a movie of the window (an animated GIF) on and off\n"
    "  Esc                ends the run\n";
constexpr const char* kPlayerKeysHeading =
    "While --play plays a session (no key reaches the shell until it is taken over):\n";
// The 2 named here is kUsageExitCode; the two change together.
constexpr const char* kExitCodes =
    "Exit codes: 0 after Esc; 1 a failed start-up, no display or a lost one, out of\n"
    "memory; 2 a mistake on the command line, or an output or a session refused before\n"
    "the run; 3 an output lost during it (a screenshot, a movie, --record or --state\n"
    "could not be written, each said on stderr).";

// What each option that takes a value needs, in the words of the mistake's line.
struct ValueNeeded {
  std::string_view option;
  std::string_view value;
};
// The names must equal those given to add_option. The range 1 to 10 is spelled out here and in the
// help's option text as well as in kMinimumScale and kMaximumScale, so a new limit has to reach
// all of them.
constexpr ValueNeeded kValuesNeeded[] = {
    {"--scale", "a whole number from 1 to 10"},
    {"--record", "a file name"},
    {"--state", "a file name"},
    {"--play", "a file name"},
};

std::string_view ValueFor(std::string_view option) {
  for (const ValueNeeded& needed : kValuesNeeded) {
    if (needed.option == option) {
      return needed.value;
    }
  }
  // An option without an entry still gets a readable line: "--name needs a value".
  return "a value";
}

// Words fexos does not take: options it does not know, and anything else.
std::string NotTaken(const std::vector<std::string>& words) {
  std::string line;
  for (const std::string& word : words) {
    line += line.empty() ? "" : "; ";
    // rfind from position 0 matches only a leading hyphen. The words "-x foo" give "unknown option
    // -x; no word is taken on its own: foo".
    line +=
        word.rfind('-', 0) == 0 ? "unknown option " + word : "no word is taken on its own: " + word;
  }
  return line;
}

// The mistake in plain words, naming the option. CLI11's own wording
// ("1 required INT:INT in [1 - 10] missing") is kept only where none of ours fits.
std::string PlainWords(const CLI::ParseError& error, const CLI::App& app) {
  if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr && !app.remaining().empty()) {
    return NotTaken(app.remaining());
  }
  const std::string_view what = error.what();
  for (const CLI::Option* option : app.get_options()) {
    const std::string name = option->get_name();
    // The option is found by the "--name:" its error text begins with. The colon keeps a name from
    // matching a longer one that starts the same way.
    if (what.rfind(name + ":", 0) != 0) {
      continue;
    }
    const std::string needs = name + " needs " + std::string(ValueFor(name));
    // Must come before the value is quoted: after "--scale 2 --scale 3" the first result is 2,
    // which is not the mistake.
    if (option->count() > 1) {
      return name + " is given more than once";
    }
    if (option->results().empty() || option->results().front().empty()) {
      return needs;
    }
    // "--scale 11" ends here as "--scale needs a whole number from 1 to 10, not 11".
    return needs + ", not " + option->results().front();
  }
  return what.data();
}

}  // namespace

CommandLineVerdict ReadCommandLine(std::span<const char* const> argv, CommandLine& into,
                                   std::ostream& out, std::ostream& err,
                                   std::string_view playerKeys) {
  CLI::App app{"FEX OS V0.1, the desktop in a window of its own.", "fexos"};
  app.set_version_flag("--version", "fexos " FEXOS_VERSION);
  std::string footer = kKeys;
  if (!playerKeys.empty()) {
    // The exit codes follow directly, so playerKeys must end with a newline of its own.
    footer.append(kPlayerKeysHeading).append(playerKeys);
  }
  app.footer(footer.append(kExitCodes));
  // One line an option; a new option is one more line here and a field in CommandLine.
  app.add_option("--scale", into.window.scale, "the window's starting scale, in whole pixels")
      ->check(CLI::Range(kMinimumScale, kMaximumScale))
      ->option_text("N (1 to 10)");
  // `--record ""` names no file, as `--record=` does not.
  const CLI::Validator kFileName(
      [](const std::string& name) { return name.empty() ? std::string("no file name") : ""; },
      "FILE");
  app.add_flag("--fullscreen", into.window.fullscreen, "start fullscreen");
  app.add_flag("--aspect", into.window.aspect,
               "show the screen at 4:3, each pixel 1.2 times as tall as wide");
  app.add_option("--record", into.record,
                 "write the run as it goes as a script fexos-replay runs again")
      ->check(kFileName)
      ->option_text("FILE");
  app.add_option("--state", into.state, "write the final state as JSON at the end")
      ->check(kFileName)
      ->option_text("FILE");
  app.add_option("--play", into.play,
                 "play a fexos-replay script in the window, then go on live from its end")
      ->check(kFileName)
      ->option_text("FILE");

  // The order of the handlers matters: CLI11's help and version exceptions derive from ParseError,
  // so catching that first would turn --help into a mistake with exit code 2.
  try {
    app.parse(static_cast<int>(argv.size()), argv.data());
  } catch (const CLI::CallForHelp&) {
    out << app.help();
    return {false, 0};
  } catch (const CLI::CallForVersion& version) {
    out << version.what() << '\n';
    return {false, 0};
  } catch (const CLI::ParseError& error) {
    err << "fexos: " << PlainWords(error, app) << '\n' << app.help();
    return {false, kUsageExitCode};
  }
  return {};
}

}  // namespace fex
