/*
 * Hands made-up command lines to ReadCommandLine and checks the verdict, the window options and
 * the exact text on both streams. Read runs one such line against string streams and returns an
 * Outcome, from which the tests take what they compare. Two tables of cases drive the accepted
 * options and the mistakes. The manual page test works from the help text itself: NamesInHelp
 * pulls the option and key names out of it, and each must then turn up in the page's source.
 */
#include "hosts/sdl/CommandLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <initializer_list>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/PlayerCommand.h"

namespace fex {
namespace {

struct Outcome {
  CommandLineVerdict verdict;
  CommandLine line;
  std::string out;
  std::string err;
};

// playerKeys: the player's keys the help lists, as fexos gives them.
Outcome Read(std::initializer_list<const char*> arguments, std::string_view playerKeys = {}) {
  // The program's name comes first, as in main's own argv, so the arguments under test start at
  // index 1.
  std::vector<const char*> argv{"fexos"};
  argv.insert(argv.end(), arguments);
  // A new Outcome for each call, so no option set by one case is still there in the next.
  Outcome outcome;
  std::ostringstream out;
  std::ostringstream err;
  outcome.verdict = ReadCommandLine(argv, outcome.line, out, err, playerKeys);
  outcome.out = out.str();
  outcome.err = err.str();
  return outcome;
}

// Text with no newline comes back whole, since find then gives npos and substr takes everything.
std::string FirstLine(const std::string& text) {
  return text.substr(0, text.find('\n'));
}

struct OptionsCase {
  std::initializer_list<const char*> arguments;
  WindowOptions expected;
};

// A scale of 0 stands for no --scale given. 1 and 10 are the ends of the accepted range; the
// mistakes below try 0 and 11.
TEST(CommandLine, TheWindowsOptionsSetItsStart) {
  const OptionsCase cases[] = {
      {{}, {0, false, false}},
      {{"--scale", "1"}, {1, false, false}},
      {{"--scale=10"}, {10, false, false}},
      {{"--fullscreen"}, {0, true, false}},
      {{"--aspect", "--scale", "4"}, {4, false, true}},
      {{"--fullscreen", "--aspect"}, {0, true, true}},
  };
  for (const OptionsCase& c : cases) {
    const Outcome o = Read(c.arguments);
    const std::string shown = o.err.empty() ? "" : FirstLine(o.err);
    EXPECT_TRUE(o.verdict.run) << shown;
    EXPECT_EQ(o.line.window.scale, c.expected.scale) << shown;
    EXPECT_EQ(o.line.window.fullscreen, c.expected.fullscreen);
    EXPECT_EQ(o.line.window.aspect, c.expected.aspect);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, "");
  }
}

TEST(CommandLine, HelpAndVersionPrintOnStandardOutputAndEnd) {
  for (const char* help : {"--help", "-h"}) {
    const Outcome o = Read({help});
    EXPECT_FALSE(o.verdict.run);
    EXPECT_EQ(o.verdict.exitCode, 0);
    EXPECT_NE(o.out.find("Usage: fexos"), std::string::npos);
    for (const char* named : {"--scale", "--fullscreen", "--aspect", "Alt+Enter", "F11", "F10"}) {
      EXPECT_NE(o.out.find(named), std::string::npos) << named;
    }
    EXPECT_EQ(o.err, "");
  }
  const Outcome version = Read({"--version"});
  EXPECT_FALSE(version.verdict.run);
  EXPECT_EQ(version.verdict.exitCode, 0);
  EXPECT_EQ(version.out, "fexos " FEXOS_VERSION "\n");
}

// The names the help gives: every --option, and each key of the keys tables,
// the window's and the player's (their first column, up to the gap before
// the text, split at the commas).
std::vector<std::string> NamesInHelp(const std::string& help) {
  std::vector<std::string> names;
  // Repeats stay in the list, which costs only a second search of the page.
  const std::regex option("--[a-z]+");
  for (auto it = std::sregex_iterator(help.begin(), help.end(), option);
       it != std::sregex_iterator(); ++it) {
    names.push_back(it->str());
  }
  // Two spaces, then the shortest text that a gap of two or more spaces follows. In "  Alt+Enter,
  // F11   text" the single space after the comma is no gap, so the column is "Alt+Enter, F11".
  const std::regex keyLine("  (\\S.*?)  +\\S.*");
  for (const std::string heading : {"Keys in the window:\n", "While --play plays a session"}) {
    // A heading that is not in the help makes substr throw, which fails the test instead of
    // skipping a table.
    std::istringstream keys(help.substr(help.find(heading)));
    std::string line;
    std::getline(keys, line);  // the heading
    std::smatch match;
    // The table ends at the first line of another form, such as a blank one. match points into
    // line, so line must stay unchanged until the column is copied out.
    while (std::getline(keys, line) && std::regex_match(line, match, keyLine)) {
      std::istringstream column(match[1].str());
      for (std::string key; std::getline(column >> std::ws, key, ',');) {
        names.push_back(key);
      }
    }
  }
  return names;
}

TEST(CommandLine, TheManualPageNamesEveryOptionAndKeyTheHelpNames) {
  const Outcome help = Read({"--help"}, PlayerKeysText(19));
  const std::vector<std::string> names = NamesInHelp(help.out);
  // Guards the extraction: if the patterns stopped matching, an empty list would pass the loop
  // over the page unnoticed.
  for (const char* expected :
       {"--record", "--state", "Alt+Enter", "PrintScreen", "Esc", ".", "Home", "0 to 9"}) {
    EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
  }
  std::ifstream in(FEXOS_SOURCE_DIR "/data/man/fexos.6");
  ASSERT_TRUE(in) << "no manual page";
  std::ostringstream roff;
  roff << in.rdbuf();
  // Roff writes a hyphen that must stay one as \-.
  const std::string page = std::regex_replace(roff.str(), std::regex(R"(\\-)"), "-");
  for (const std::string& name : names) {
    EXPECT_NE(page.find(name), std::string::npos) << "fexos.6 does not name " << name;
  }
}

struct MistakeCase {
  std::initializer_list<const char*> arguments;
  const char* line;  // the first line, naming the option and what is wrong with it
};

// An empty value counts as a missing one, in either spelling, and two mistakes share the one line,
// joined by a semicolon.
TEST(CommandLine, AMistakeIsOneLineNamingItThenTheUsageAndExitCode2) {
  const MistakeCase cases[] = {
      {{"--bogus"}, "fexos: unknown option --bogus"},
      {{"-x"}, "fexos: unknown option -x"},
      {{"stray"}, "fexos: no word is taken on its own: stray"},
      {{"--fullscreen", "--nope"}, "fexos: unknown option --nope"},
      {{"--nope", "stray"}, "fexos: unknown option --nope; no word is taken on its own: stray"},
      {{"--scale", "0"}, "fexos: --scale needs a whole number from 1 to 10, not 0"},
      {{"--scale", "11"}, "fexos: --scale needs a whole number from 1 to 10, not 11"},
      {{"--scale", "three"}, "fexos: --scale needs a whole number from 1 to 10, not three"},
      {{"--scale", "2.5"}, "fexos: --scale needs a whole number from 1 to 10, not 2.5"},
      {{"--scale"}, "fexos: --scale needs a whole number from 1 to 10"},
      {{"--scale="}, "fexos: --scale needs a whole number from 1 to 10"},
      {{"--scale", "2", "--scale", "3"}, "fexos: --scale is given more than once"},
      {{"--record"}, "fexos: --record needs a file name"},
      {{"--fullscreen", "--state"}, "fexos: --state needs a file name"},
      {{"--record="}, "fexos: --record needs a file name"},
      {{"--record", ""}, "fexos: --record needs a file name"},
      {{"--state", ""}, "fexos: --state needs a file name"},
  };
  for (const MistakeCase& c : cases) {
    const Outcome o = Read(c.arguments);
    EXPECT_FALSE(o.verdict.run) << c.line;
    EXPECT_EQ(o.verdict.exitCode, 2) << c.line;
    EXPECT_EQ(o.out, "") << c.line;
    const std::string first = FirstLine(o.err);
    EXPECT_EQ(first, c.line);
    // The search starts where the first line ends, so the usage has to come after the message.
    EXPECT_NE(o.err.find("Usage: fexos", first.size()), std::string::npos) << c.line;
  }
}

}  // namespace
}  // namespace fex
