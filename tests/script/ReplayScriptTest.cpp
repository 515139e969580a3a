#include "script/ReplayScript.h"

#include <gtest/gtest.h>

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
  ASSERT_TRUE(script.errors.empty()) << script.errors[0].message;
  EXPECT_TRUE(script.setup.machine.Has386);
  EXPECT_TRUE(script.setup.machine.HasExpandedMemoryManager);
  EXPECT_FALSE(script.setup.machine.HasMouseDriver);
  EXPECT_EQ(script.setup.machine.FreeExpandedPages, 131);
  EXPECT_EQ(script.setup.timeOfDay, 3600);
  EXPECT_EQ(script.setup.dataDir, "/tmp/d");

  struct Expected {
    ReplayVerb verb;
    int line;
    int32_t x, y;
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
  const ReplayScript script = ParseReplayScript("machine no386\nmachine noems\n");
  EXPECT_FALSE(script.setup.machine.Has386);
  EXPECT_FALSE(script.setup.machine.HasExpandedMemoryManager);
  EXPECT_TRUE(script.setup.machine.HasMouseDriver);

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
  // Each bad line sits on line 2, after a good one.
  const std::vector<std::string> bad{
      "jump",
      "Pass",
      "pass -1",
      "pass 2x",
      "pass 1 2",
      "machine",
      "machine 386",
      "machine noems 1",
      "machine ems-pages",
      "machine ems-pages 32768",
      "machine ems-pages -1",
      "time 86400",
      "time -1",
      "time",
      "data",
      "data a b",
      "mouse 1",
      "mouse 1 y",
      "mouse 1 2 3",
      "mouse 99999999999 0",
      "down now",
      "up 1",
      "key",
      "key tab esc",
      "key f13",
      "key f0",
      "key TAB",
      "key ab",
      "shot",
      "shot a.png pointer",
      "shot a b c",
      "layer 34 a.png",
      "layer -1 a.png",
      "layer 3",
      "layer a.png",
      "state",
      "state a b",
      "console",
      "console a b",
      "movie",
      "movie end",
      "movie a.gif pointer",
      "movie a.gif nopointer nopointer",
      "movie a.gif scale",
      "movie a.gif scale 0",
      "movie a.gif scale 9",
      "movie a.gif scale x",
  };
  for (const std::string& line : bad) {
    const ReplayScript script = ParseReplayScript("pass\n" + line + "\n");
    ASSERT_EQ(script.errors.size(), 1u) << line;
    EXPECT_EQ(script.errors[0].line, 2) << line;
    EXPECT_FALSE(script.errors[0].message.empty()) << line;
  }

  const ReplayScript several = ParseReplayScript("pass\nfly\n\n# fine\nlayer 40 x.png\n");
  ASSERT_EQ(several.errors.size(), 2u);
  EXPECT_EQ(several.errors[0].line, 2);
  EXPECT_EQ(several.errors[1].line, 5);
}

TEST(ReplayScript, MoviesDoNotNest) {
  const ReplayScript nested = ParseReplayScript("movie a.gif\npass\nmovie b.gif\nmovie end\n");
  ASSERT_EQ(nested.errors.size(), 1u);
  EXPECT_EQ(nested.errors[0].line, 3);
  const ReplayScript twice = ParseReplayScript("movie a.gif\nmovie end\nmovie end\n");
  ASSERT_EQ(twice.errors.size(), 1u);
  EXPECT_EQ(twice.errors[0].line, 3);
  const ReplayScript again = ParseReplayScript("movie a.gif\nmovie end\nmovie a.gif\n");
  EXPECT_TRUE(again.errors.empty());
}

TEST(ReplayScript, TakesTheMachineOnlyBeforeTheFirstPass) {
  for (const char* line : {"machine nomouse", "time 5", "data d"}) {
    const ReplayScript before = ParseReplayScript(std::string(line) + "\nmouse 1 1\npass\n");
    EXPECT_TRUE(before.errors.empty()) << line;
    const ReplayScript after = ParseReplayScript(std::string("pass 3\n") + line + "\n");
    ASSERT_EQ(after.errors.size(), 1u) << line;
    EXPECT_EQ(after.errors[0].line, 2);
  }
}

TEST(KeyNames, GiveTheKeyboardsTexts) {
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
  for (const std::string& text :
       std::vector<std::string>{"", "\x01", "\x7f", "ab", std::string{'\0', '\x01'}}) {
    EXPECT_EQ(KeyNameForText(text), std::nullopt);
  }
  for (const char* name : {"", "f0", "f13", "f01", "f1x", "Tab", "escape", "ab", "\x7f", "\xc3"}) {
    EXPECT_EQ(KeyTextForName(name), std::nullopt) << name;
  }
}

}  // namespace
}  // namespace fex
