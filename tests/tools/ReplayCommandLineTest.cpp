// fexos-replay's command line: --help and --version, the script it runs, and
// the words it does not take.

#include "tools/replay/ReplayCommandLine.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/FileText.h"
#include "tools/replay/ReplayRunner.h"

namespace fex {
namespace {

// Feeds argument lists to ReadReplayCommandLine and checks the verdict, the parsed line and the
// text sent to each stream. Read gathers all four into one Outcome, so a test can also assert that
// the other stream stayed empty. Two tests cover command lines that end without a run, one with
// exit code 0 and one with the bad-script code, and another covers those that go on to run. The
// last test compares the help text with the manual page on disk.
struct Outcome {
  ReplayCommandLineVerdict verdict;
  ReplayCommandLine line;
  std::string out;
  std::string err;
};

// The program's name is put first, as in a real argv, so Read({}) stands for a call with no
// arguments at all.
Outcome Read(std::initializer_list<const char*> arguments) {
  std::vector<const char*> argv{"fexos-replay"};
  argv.insert(argv.end(), arguments);
  Outcome outcome;
  std::ostringstream out;
  std::ostringstream err;
  outcome.verdict = ReadReplayCommandLine(argv, outcome.line, out, err);
  outcome.out = out.str();
  outcome.err = err.str();
  return outcome;
}

TEST(ReplayCommandLine, HelpAndVersionPrintOnStandardOutputAndEnd) {
  for (const char* help : {"--help", "-h"}) {
    const Outcome o = Read({help});
    EXPECT_FALSE(o.verdict.run);
    EXPECT_EQ(o.verdict.exitCode, 0);
    EXPECT_NE(o.out.find("Usage: fexos-replay [OPTIONS] SCRIPT"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("Exit status"), std::string::npos) << o.out;
    EXPECT_EQ(o.err, "");
  }
  // Before any script name, and instead of it.
  const std::initializer_list<const char*> versions[] = {{"--version"}, {"--version", "a.replay"}};
  for (const std::initializer_list<const char*>& version : versions) {
    const Outcome o = Read(version);
    EXPECT_FALSE(o.verdict.run);
    EXPECT_EQ(o.verdict.exitCode, 0);
    EXPECT_EQ(o.out, "fexos-replay " FEXOS_VERSION "\n");
    EXPECT_EQ(o.err, "");
  }
}

// The script defaults to no trust and the output folder to ".". A bare -- ends the options, so
// {"--", "--version"} yields a script named --version, and options are still read after the
// script's name.
TEST(ReplayCommandLine, TakesOneScriptOfAnyNameAndTheOptions) {
  const struct {
    std::initializer_list<const char*> arguments;
    const char* script;
    const char* out;
    bool trustScript;
  } cases[] = {
      {{"a.replay"}, "a.replay", ".", false},
      {{"/dev/fd/63"}, "/dev/fd/63", ".", false},
      {{"-"}, "-", ".", false},
      {{"--", "--version"}, "--version", ".", false},
      {{"--", "-h"}, "-h", ".", false},
      {{"--out", "pictures", "a.replay"}, "a.replay", "pictures", false},
      {{"a.replay", "--out=/tmp", "--trust-script"}, "a.replay", "/tmp", true},
  };
  for (const auto& c : cases) {
    const Outcome o = Read(c.arguments);
    EXPECT_TRUE(o.verdict.run) << o.err;
    EXPECT_EQ(o.line.script, c.script);
    EXPECT_EQ(o.line.out, c.out) << c.script;
    EXPECT_EQ(o.line.trustScript, c.trustScript) << c.script;
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, "");
  }
}

// An empty folder counts as a missing one, and a control byte in a quoted word comes out escaped:
// the single byte 0x1b is printed as the four characters \x1b.
TEST(ReplayCommandLine, AMistakeIsOneLineNamingItThenTheUsageAndExitCode2) {
  const struct {
    std::initializer_list<const char*> arguments;
    const char* line;
  } cases[] = {
      {{}, "fexos-replay: no SCRIPT given"},
      {{"--bogus", "a.replay"}, "fexos-replay: unknown option --bogus"},
      {{"a.replay", "-x"}, "fexos-replay: unknown option -x"},
      {{"a.replay", "b.replay"}, "fexos-replay: one SCRIPT only, not also b.replay"},
      {{"a.replay", "b\x1b"}, "fexos-replay: one SCRIPT only, not also b\\x1b"},
      {{"a.replay", "--out"}, "fexos-replay: --out needs a folder"},
      {{"--out", "", "a.replay"}, "fexos-replay: --out needs a folder"},
      {{"--out", "d", "--out", "e", "a.replay"}, "fexos-replay: --out is given more than once"},
  };
  for (const auto& c : cases) {
    const Outcome o = Read(c.arguments);
    EXPECT_FALSE(o.verdict.run) << c.line;
    EXPECT_EQ(o.verdict.exitCode, kReplayBadScript) << c.line;
    EXPECT_EQ(o.out, "");
    // Only the text before the first newline is compared, so the usage that follows can change
    // without touching the table.
    EXPECT_EQ(o.err.substr(0, o.err.find('\n')), c.line);
    EXPECT_NE(o.err.find("Usage: fexos-replay"), std::string::npos) << c.line;
  }
}

TEST(ReplayCommandLine, TheManualPageNamesEveryOptionTheHelpNames) {
  const std::string help = Read({"--help"}).out;
  // Roff writes a hyphen that must stay one as \-.
  const std::string page = std::regex_replace(FileText(FEXOS_SOURCE_DIR "/data/man/fexos-replay.6"),
                                              std::regex(R"(\\-)"), "-");
  ASSERT_NE(page, "") << "no manual page";
  // The match stops at the first character that is not a lowercase letter or hyphen, so --out=DIR
  // would give --out.
  const std::regex option("--[a-z-]+");
  int named = 0;
  for (auto it = std::sregex_iterator(help.begin(), help.end(), option);
       it != std::sregex_iterator(); ++it, ++named) {
    EXPECT_NE(page.find(it->str()), std::string::npos)
        << "fexos-replay.6 does not name " << it->str();
  }
  // Without this floor, a help text in which the pattern found nothing would pass the loop
  // unchecked. Repeated mentions count each time.
  EXPECT_GE(named, 2) << help;
}

}  // namespace
}  // namespace fex
