/*
 * Lets CLI11 parse argv straight into the caller's ReplayCommandLine and turns the way the parse
 * ended into a verdict. A parse that throws nothing means run; help and version print on out and
 * end with 0. Any other parse error is reworded by PlainWords and goes to err with the usage. The
 * app outlives the throw, so the wording can be chosen from what its options collected.
 */
#include "tools/replay/ReplayCommandLine.h"

#include <CLI/CLI.hpp>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "script/PrintableText.h"
#include "tools/replay/ReplayRunner.h"

namespace fex {

namespace {

constexpr const char* kExitStatus =
    "A script writes only beneath the working directory, or DIR: a name that leads\n"
    "elsewhere, or a drive D: of its own (data DIR), is refused before anything runs,\n"
    "unless --trust-script is given (for your own scripts, never one you were sent).\n"
    "Exit status: the shell's; 2 for a script it cannot read or understand, one that\n"
    "names a file outside the folder, or a word here it does not take; 3 when a file\n"
    "could not be written; 1 when memory ran out.\n"
    "A SCRIPT whose name starts with - comes after --. The format: man fexos-replay,\n"
    "or docs/REPLAY.md in the sources.";

// Words fexos-replay does not take: options it does not know, and a second script.
std::string NotTaken(const std::vector<std::string>& words) {
  // The words are joined by "; " in the order they come: -x and b give "unknown option -x; one
  // SCRIPT only, not also b".
  std::string line;
  for (const std::string& word : words) {
    line += line.empty() ? "" : "; ";
    line += word.rfind('-', 0) == 0 ? "unknown option " : "one SCRIPT only, not also ";
    line += PrintableText(word);
  }
  return line;
}

// The mistake in plain words; CLI11's own wording where none of ours fits.
std::string PlainWords(const CLI::ParseError& error, const CLI::App& app) {
  if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr && !app.remaining().empty()) {
    return NotTaken(app.remaining());
  }
  const std::string_view what = error.what();
  // CLI11 begins an option's error with its name and a colon, so the prefix "--out:" finds the
  // option at fault, and the colon keeps a longer name from matching.
  for (const CLI::Option* option : app.get_options()) {
    const std::string name = option->get_name();
    if (what.rfind(name + ":", 0) != 0) {
      continue;
    }
    // Tested before the empty value, so `--out "" --out x` is told of the repeat, not of a missing
    // folder.
    if (option->count() > 1) {
      return name + " is given more than once";
    }
    if (option->results().empty() || option->results().front().empty()) {
      return name + " needs a folder";  // --out, the one option with a value
    }
  }
  if (dynamic_cast<const CLI::RequiredError*>(&error) != nullptr) {
    return "no SCRIPT given";
  }
  return PrintableText(what);
}

}  // namespace

ReplayCommandLineVerdict ReadReplayCommandLine(std::span<const char* const> argv,
                                               ReplayCommandLine& into, std::ostream& out,
                                               std::ostream& err) {
  CLI::App app{"Runs FEX OS from a script, without a display, and writes the files it names.",
               "fexos-replay"};
  app.set_version_flag("--version", "fexos-replay " FEXOS_VERSION);
  app.footer(kExitStatus);
  // One line an option; a new option is one more line here and a field in ReplayCommandLine.
  app.add_option("SCRIPT", into.script, "mouse, key and pass commands, and the files to write")
      ->required()
      ->option_text(" ");
  // `--out ""` names no folder, as `--out=` does not.
  const CLI::Validator kFolderName(
      [](const std::string& name) { return name.empty() ? std::string("no folder name") : ""; },
      "DIR");
  // To CLI11 an empty string from a validator accepts the value, and any other text refuses it.
  app.add_option("--out", into.out, "write the script's files beneath DIR, not the working folder")
      ->check(kFolderName)
      ->option_text("DIR");
  app.add_flag(kTrustScriptOption, into.trustScript,
               "let the script write anywhere and name a drive D: of its own");

  // Help and version are ParseErrors to CLI11 too, so their handlers must come before the general
  // one; behind it, --help would be reported as a mistake with exit code 2.
  try {
    app.parse(static_cast<int>(argv.size()), argv.data());
  } catch (const CLI::CallForHelp&) {
    out << app.help();
    return {false, 0};
  } catch (const CLI::CallForVersion& version) {
    out << version.what() << '\n';
    return {false, 0};
  } catch (const CLI::ParseError& error) {
    err << "fexos-replay: " << PlainWords(error, app) << '\n' << app.help();
    return {false, kReplayBadScript};
  }
  return {};
}

}  // namespace fex
