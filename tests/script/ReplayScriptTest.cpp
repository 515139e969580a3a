/*
 * Feeds short scripts to the replay parser as strings and checks the three things it returns: the
 * set-up, the list of commands and the list of errors. Set-up lines describe the machine, the time
 * and the data folder, and produce no command; the other lines become commands that keep their
 * line number. A bad line adds an error with its number and a message, and parsing goes on after
 * it. The last test covers the table that turns key names into the text a key gives, and back
 * again.
 */
#include "script/ReplayScript.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "pc/KeyNames.h"

namespace fex {
namespace {

TEST(ReplayScript, ReadsEveryCommandWithItsLine) {
  const ReplayScript script = ParseReplayScript(
      "# set-up\n"
      "machine nomouse\n"
      "machine ems-pages 131   # too few\n"
      "\n"
      "time 3600\n"
      "data  /tmp/d\t\n"
      "mouse -5 400\n"
      "down\n"
      "key tab\n"
      "pass\n"
      "pass 12\n"
      "up\n"
      "shot a.png\n"
      "shot b.png nopointer\n"
      "layer 33 c.png\n"
      "state d.json\n"
      "console e.txt\r\n"
      "movie f.gif nopointer scale 3\n"
      "movie end\n"
      "movie g.gif\n");
  // The message is only evaluated when the check fails, so errors[0] is not touched while the list
  // is empty.
  ASSERT_TRUE(script.errors.empty()) << script.errors[0].message;
  EXPECT_TRUE(script.setup.machine.Has386);
  EXPECT_TRUE(script.setup.machine.HasExpandedMemoryManager);
  EXPECT_FALSE(script.setup.machine.HasMouseDriver);
  // One page below the 132 that the default machine is required to have at least.
  EXPECT_EQ(script.setup.machine.FreeExpandedPages, 131);
  EXPECT_EQ(script.setup.timeOfDay, 3600);
  EXPECT_EQ(script.setup.dataDir, "/tmp/d");

  struct Expected {
    ReplayVerb verb;
    int line;
    // x holds whatever single number the command takes: the passes, the layer or the movie's
    // scale. Left out, passes and scale are 1, so a bare `pass` expects 1 and `movie g.gif`
    // expects 1. Only `mouse` uses y.
    int32_t x, y;
    // A file name, or for `key` the text the key gives rather than its name: `key tab` expects a
    // tab character.
    std::string text;
    bool withPointer;
  };
  const std::vector<Expected> expected{
      {ReplayVerb::Mouse, 7, -5, 400, "", true},      {ReplayVerb::Down, 8, 0, 0, "", true},
      {ReplayVerb::Key, 9, 0, 0, "\t", true},         {ReplayVerb::Pass, 10, 1, 0, "", true},
      {ReplayVerb::Pass, 11, 12, 0, "", true},        {ReplayVerb::Up, 12, 0, 0, "", true},
      {ReplayVerb::Shot, 13, 0, 0, "a.png", true},    {ReplayVerb::Shot, 14, 0, 0, "b.png", false},
      {ReplayVerb::Layer, 15, 33, 0, "c.png", true},  {ReplayVerb::State, 16, 0, 0, "d.json", true},
      {ReplayVerb::Console, 17, 0, 0, "e.txt", true}, {ReplayVerb::Movie, 18, 3, 0, "f.gif", false},
      {ReplayVerb::MovieEnd, 19, 0, 0, "", true},     {ReplayVerb::Movie, 20, 1, 0, "g.gif", true},
  };
  // Must stop the test on a mismatch, since the loop indexes the parsed commands by the expected
  // count.
  ASSERT_EQ(script.commands.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const ReplayCommand& got = script.commands[i];
    SCOPED_TRACE(expected[i].line);
    EXPECT_EQ(got.verb, expected[i].verb);
    EXPECT_EQ(got.line, expected[i].line);
    EXPECT_EQ(got.x, expected[i].x);
    EXPECT_EQ(got.y, expected[i].y);
    EXPECT_EQ(got.text, expected[i].text);
    EXPECT_EQ(got.withPointer, expected[i].withPointer);
  }
}

TEST(ReplayScript, DefaultsToAMachineThatPassesEveryCheck) {
  // Each `machine` line changes only its own setting, so the mouse driver, not named here, stays
  // present.
  const ReplayScript script = ParseReplayScript("machine no386\nmachine noems\n");
  EXPECT_FALSE(script.setup.machine.Has386);
  EXPECT_FALSE(script.setup.machine.HasExpandedMemoryManager);
  EXPECT_TRUE(script.setup.machine.HasMouseDriver);

  // An empty script is valid and shows the defaults by themselves.
  const ReplayScript empty = ParseReplayScript("");
  EXPECT_TRUE(empty.errors.empty());
  EXPECT_TRUE(empty.commands.empty());
  EXPECT_TRUE(empty.setup.machine.Has386);
  EXPECT_TRUE(empty.setup.machine.HasMouseDriver);
  EXPECT_GE(empty.setup.machine.FreeExpandedPages, 132);
  EXPECT_EQ(empty.setup.timeOfDay, 0);
  EXPECT_EQ(empty.setup.dataDir, "");
}

TEST(ReplayScript, ReportsEveryLineItDoesNotUnderstand) {
  // Each bad line sits on line 2, after a good one (not a `pass`, after which
  // every set-up line is refused for coming late); its message names the
  // command's form, and the limit where a number was out of it.
  struct Case {
    std::string line;
    std::string named;  // what the message holds
  };
  // Numbers are tried just past their limits, such as 32768 for pages, 86400 for seconds and 34
  // for a layer, and also with trailing letters, as in `2x`. Words are matched by case, so `Pass`
  // and `TAB` are refused. `movie end` fails here because no movie was opened before it.
  const std::vector<Case> bad{
      {"jump", "unknown command `jump`"},
      {"Pass", "unknown command `Pass`"},
      {"pass -1", "`pass [N]` needs N from 0 to 2147483647"},
      {"pass 2x", "`pass [N]` needs N from 0 to 2147483647"},
      {"pass 1 2", "`pass [N]`"},
      {"pass 999999999999", "`pass [N]` needs N from 0 to 2147483647"},
      {"machine", "`machine` takes no386, noems, nomouse or ems-pages N"},
      {"machine 386", "`machine` takes"},
      {"machine noems 1", "`machine` takes"},
      {"machine ems-pages", "`machine` takes"},
      {"machine ems-pages 32768", "`machine ems-pages N` needs N from 0 to 32767"},
      {"machine ems-pages -1", "`machine ems-pages N` needs N from 0 to 32767"},
      {"time 86400", "`time S` needs S from 0 to 86399"},
      {"time -1", "`time S` needs S from 0 to 86399"},
      {"time", "`time S`"},
      {"data", "`data DIR` takes one folder"},
      {"data a b", "`data DIR` takes one folder"},
      {"mouse 1", "`mouse X Y` needs two whole numbers"},
      {"mouse 1 y", "`mouse X Y` needs two whole numbers"},
      {"mouse 1 2 3", "`mouse X Y` needs two whole numbers"},
      {"mouse 99999999999 0", "`mouse X Y` needs two whole numbers from -2147483648 to 2147483647"},
      {"mouse 0 -2147483649", "from -2147483648 to 2147483647"},
      {"down now", "`down` takes nothing"},
      {"up 1", "`up` takes nothing"},
      {"key", "`key` takes tab, esc"},
      {"key tab esc", "`key` takes"},
      {"key f13", "`key` takes"},
      {"key f0", "f1 to f12"},
      {"key TAB", "`key` takes"},
      {"key ab", "one printable character"},
      {"shot", "`shot FILE [nopointer]`"},
      {"shot a.png pointer", "`shot FILE [nopointer]`"},
      {"shot a b c", "`shot FILE [nopointer]`"},
      {"layer 34 a.png", "`layer N FILE` needs N from 0 to 33"},
      {"layer -1 a.png", "`layer N FILE` needs N from 0 to 33"},
      {"layer 3", "`layer N FILE`"},
      {"layer a.png", "`layer N FILE`"},
      {"state", "`state FILE` takes one file"},
      {"state a b", "`state FILE` takes one file"},
      {"console", "`console FILE` takes one file"},
      {"console a b", "`console FILE` takes one file"},
      {"movie", "`movie FILE [nopointer] [scale N]` or `movie end`"},
      {"movie end", "`movie end` without a `movie FILE`"},
      {"movie a.gif pointer", "`movie FILE [nopointer] [scale N]`"},
      {"movie a.gif nopointer nopointer", "`movie FILE [nopointer] [scale N]`"},
      {"movie a.gif scale", "N from 1 to 8"},
      {"movie a.gif scale 0", "N from 1 to 8"},
      {"movie a.gif scale 9", "N from 1 to 8"},
      {"movie a.gif scale x", "N from 1 to 8"},
  };
  for (const Case& c : bad) {
    SCOPED_TRACE(c.line);
    const ReplayScript script = ParseReplayScript("mouse 1 1\n" + c.line + "\n");
    // Exactly one error: a bad line must not be reported twice, nor spoil the good line before it.
    ASSERT_EQ(script.errors.size(), 1u);
    EXPECT_EQ(script.errors[0].line, 2);
    // Only part of the message has to match, so different cases can check different parts of one
    // long message, as the `key` lines do.
    EXPECT_NE(script.errors[0].message.find(c.named), std::string::npos)
        << script.errors[0].message;
  }

  const ReplayScript several = ParseReplayScript("pass\nfly\n\n# fine\nlayer 40 x.png\n");
  ASSERT_EQ(several.errors.size(), 2u);
  EXPECT_EQ(several.errors[0].line, 2);
  EXPECT_EQ(several.errors[1].line, 5);
}

// The numbers at the very edges of what each line takes are taken.
TEST(ReplayScript, TakesTheEdgesOfEachLimit) {
  struct Case {
    std::string line;
    int32_t x, y;
  };
  // The lowest 32-bit value is written as -2147483647 - 1 because 2147483648 by itself does not
  // fit a 32-bit int.
  const std::vector<Case> cases{
      {"pass 0", 0, 0},
      {"pass 2147483647", 2147483647, 0},
      {"mouse -2147483648 2147483647", -2147483647 - 1, 2147483647},
      {"layer 0 a.png", 0, 0},
      {"layer 33 a.png", 33, 0},
      {"movie a.gif scale 8", 8, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const ReplayScript script = ParseReplayScript(c.line + "\n");
    ASSERT_TRUE(script.errors.empty()) << script.errors[0].message;
    ASSERT_EQ(script.commands.size(), 1u);
    EXPECT_EQ(script.commands[0].x, c.x);
    EXPECT_EQ(script.commands[0].y, c.y);
  }
  // The last second of a day: 24 * 3600 - 1 = 86399.
  for (const int32_t seconds : {0, 86399}) {
    const ReplayScript script = ParseReplayScript("time " + std::to_string(seconds) + "\n");
    ASSERT_TRUE(script.errors.empty()) << seconds;
    EXPECT_EQ(script.setup.timeOfDay, seconds);
  }
  for (const int16_t pages : {0, 32767}) {
    // There is no newline at the end here, so the last line must be read without one.
    const ReplayScript script = ParseReplayScript("machine ems-pages " + std::to_string(pages));
    ASSERT_TRUE(script.errors.empty()) << pages;
    EXPECT_EQ(script.setup.machine.FreeExpandedPages, pages);
  }
}

// What some editors write at the start of a UTF-8 file is no part of the script.
TEST(ReplayScript, TakesAByteOrderMarkAtTheStart) {
  // The three bytes must be dropped before the first word is read; otherwise the line would be an
  // unknown command.
  const ReplayScript script = ParseReplayScript("\xef\xbb\xbfpass 3\n");
  ASSERT_TRUE(script.errors.empty()) << script.errors[0].message;
  ASSERT_EQ(script.commands.size(), 1u);
  EXPECT_EQ(script.commands[0].x, 3);
  // Anywhere else it is part of a word.
  const ReplayScript later = ParseReplayScript("pass\n\xef\xbb\xbfpass\n");
  ASSERT_EQ(later.errors.size(), 1u);
  EXPECT_EQ(later.errors[0].line, 2);
}

// An unknown word is echoed, but not a word of megabytes whole.
TEST(ReplayScript, CutsALongUnknownWordInItsMessage) {
  const ReplayScript script = ParseReplayScript(std::string(1'000'000, 'w') + " 1\n");
  ASSERT_EQ(script.errors.size(), 1u);
  // The limit is 40 bytes of the word, and the dots come on top of it.
  EXPECT_EQ(script.errors[0].message, "unknown command `" + std::string(40, 'w') + "...`");
  // A cut never splits a character: 39 bytes then a two-byte one.
  const ReplayScript wide = ParseReplayScript(std::string(39, 'w') + "\xc3\xa9\xc3\xa9\n");
  ASSERT_EQ(wide.errors.size(), 1u);
  // The first two-byte character would fill bytes 40 and 41, so the cut moves back to 39 bytes.
  EXPECT_EQ(wide.errors[0].message, "unknown command `" + std::string(39, 'w') + "...`");
  // A word of exactly 40 bytes is echoed whole and without dots.
  const ReplayScript exact = ParseReplayScript(std::string(40, 'w') + "\n");
  ASSERT_EQ(exact.errors.size(), 1u);
  EXPECT_EQ(exact.errors[0].message, "unknown command `" + std::string(40, 'w') + "`");
}

TEST(ReplayScript, MoviesDoNotNest) {
  // Only the second `movie` is an error; the `movie end` after it still finds a movie to close.
  const ReplayScript nested = ParseReplayScript("movie a.gif\npass\nmovie b.gif\nmovie end\n");
  ASSERT_EQ(nested.errors.size(), 1u);
  EXPECT_EQ(nested.errors[0].line, 3);
  const ReplayScript twice = ParseReplayScript("movie a.gif\nmovie end\nmovie end\n");
  ASSERT_EQ(twice.errors.size(), 1u);
  EXPECT_EQ(twice.errors[0].line, 3);
  // Once closed, a movie may be followed by another, even one with the same file name.
  const ReplayScript again = ParseReplayScript("movie a.gif\nmovie end\nmovie a.gif\n");
  EXPECT_TRUE(again.errors.empty());
}

TEST(ReplayScript, TakesTheMachineOnlyBeforeTheFirstPass) {
  for (const char* line : {"machine nomouse", "time 5", "data d"}) {
    // `mouse` stands between the set-up line and the first `pass`, so the set-up line comes first
    // of all here.
    const ReplayScript before = ParseReplayScript(std::string(line) + "\nmouse 1 1\npass\n");
    EXPECT_TRUE(before.errors.empty()) << line;
    const ReplayScript after = ParseReplayScript(std::string("pass 3\n") + line + "\n");
    ASSERT_EQ(after.errors.size(), 1u) << line;
    EXPECT_EQ(after.errors[0].line, 2);
  }
}

TEST(KeyNames, GiveTheKeyboardsTexts) {
  // Keys without a character give two bytes, a zero and then a code. They are built from a list of
  // chars because a string made from a literal would end at the zero. The codes run on from f1 to
  // f10 (0x3b + 9 = 0x44), but f11 starts again at 0x85. `#` goes by the name `hash`, since `#`
  // begins a comment in a script.
  const std::vector<std::pair<std::string, std::string>> cases{
      {"tab", "\t"},
      {"esc", "\x1b"},
      {"enter", "\r"},
      {"space", " "},
      {"backspace", "\b"},
      {"up", std::string{'\0', '\x48'}},
      {"down", std::string{'\0', '\x50'}},
      {"left", std::string{'\0', '\x4b'}},
      {"right", std::string{'\0', '\x4d'}},
      {"f1", std::string{'\0', '\x3b'}},
      {"f9", std::string{'\0', '\x43'}},
      {"f10", std::string{'\0', '\x44'}},
      {"f11", std::string{'\0', '\x85'}},
      {"f12", std::string{'\0', '\x86'}},
      {"a", "a"},
      {"Z", "Z"},
      {"f", "f"},
      {"!", "!"},
      {"~", "~"},
      {"hash", "#"},
  };
  for (const auto& [name, text] : cases) {
    EXPECT_EQ(KeyTextForName(name), text) << name;
    // A recorder writes the key back under its name; single letters name themselves.
    EXPECT_EQ(KeyNameForText(text), name) << name;
  }
  // Texts with no name: nothing, control characters outside the table, two ordinary characters,
  // and a zero followed by a code that no listed key has.
  for (const std::string& text :
       std::vector<std::string>{"", "\x01", "\x7f", "ab", std::string{'\0', '\x01'}}) {
    EXPECT_EQ(KeyNameForText(text), std::nullopt);
  }
  // Names must match exactly: no leading zero, no trailing letter, no capital in `Tab`. A single
  // character names itself only if it is printable ASCII, which rules out 0x7f and a lone 0xc3
  // byte.
  for (const char* name : {"", "f0", "f13", "f01", "f1x", "Tab", "escape", "ab", "\x7f", "\xc3"}) {
    EXPECT_EQ(KeyTextForName(name), std::nullopt) << name;
  }
}

}  // namespace
}  // namespace fex
