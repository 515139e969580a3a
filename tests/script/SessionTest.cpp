// A session read whole for a player: where it ends, what it refuses, and that
// played pass by pass it gives fexos-replay's pictures at every pass.

#include "script/Session.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "hosts/headless/HeadlessPc.h"
#include "pc/DataFolder.h"
#include "script/ScriptErrors.h"
#include "script/SessionPlayer.h"
#include "shell/Shell.h"
#include "tools/replay/ReplayRunner.h"

namespace fex {
namespace {

// Feeds short script texts to ReadSession and checks the pass count, the count of unwritten files
// and the error text that come back. Machine settings make a round trip through script lines and
// the replay parser. The last test runs two machines side by side from one script: a Shell driven
// by a SessionPlayer, and a ReplayRunner fed single passes cut from the parsed commands. Both must
// see the same setup and the same input before each pass, because their composited screens are
// compared after every one.
struct EndCase {
  const char* name;
  const char* script;
  // Passes played before the end, so the pass that would read the Esc is left out.
  int64_t passes;
  int64_t unwritten;
};

TEST(Session, EndsJustBeforeThePassThatReadsAnEsc) {
  const EndCase cases[] = {
      {"no Esc: every pass", "pass 3\nkey tab\npass\npass 4\n", 8, 0},
      {"a recording's closing Esc", "pass 3\nkey esc\npass\n", 3, 0},
      {"keys wait their turn, one a pass", "pass 2\nkey a\nkey b\nkey esc\npass 10\n", 4, 0},
      // Two keys in one pass, as the recorder writes them: the second is read
      // by the next run of passes, which goes on.
      {"a run that ends with a key still waiting", "key a\nkey b\npass\npass 3\n", 4, 0},
      {"an Esc no pass reads", "pass 2\nkey esc\n", 2, 0},
      {"passes after the end are not played", "key esc\npass 5\nmouse 1 1\npass 5\n", 0, 0},
      {"the files a player does not write are counted",
       "pass 2\nshot a.png\nlayer 3 b.png\nstate c.json\nconsole d.txt\nmovie e.gif\npass\n"
       "movie end\n",
       3, 6},
  };
  for (const EndCase& c : cases) {
    const SessionRead read = ReadSession(c.script, "s");
    ASSERT_EQ(read.error, "") << c.name;
    EXPECT_EQ(read.session.passes, c.passes) << c.name;
    EXPECT_EQ(read.session.unwrittenLines, c.unwritten) << c.name;
  }
}

TEST(Session, RefusesWithTheReplaysWordsAndADataFolder) {
  const char* bad = "pass\nbogus 1\nmouse 1\n";
  const SessionRead read = ReadSession(bad, "bad.replay");
  // The whole text is compared, so a session and a replay report a bad script in the same words
  // under the same name.
  EXPECT_EQ(read.error, ScriptErrorText(ParseReplayScript(bad), "bad.replay"));
  std::ostringstream replayed;
  EXPECT_EQ(RunReplayScript(bad, "bad.replay", replayed), kReplayBadScript);
  EXPECT_EQ(read.error, replayed.str());

  // The script's name holds a raw Esc byte, which must come out as the four visible characters
  // \x1b. The 2 is the line of the `data` command.
  EXPECT_EQ(ReadSession("time 5\ndata /tmp\npass\n", "d\x1b").error,
            "d\\x1b:2: `data DIR` cannot be played here: drive D: is the player's own\n");
}

TEST(Session, MachineLinesDescribeTheMachineAgain) {
  // Each entry changes only the named settings and leaves the others at their defaults, so a line
  // that is missing or spelt differently from what the parser reads shows up as a mismatch below.
  const MachineDescription machines[] = {
      {},
      {.Has386 = false},
      {.HasExpandedMemoryManager = false, .HasMouseDriver = false},
      {.FreeExpandedPages = 12},
  };
  for (const MachineDescription& machine : machines) {
    std::string script;
    for (const std::string& line : MachineLines(machine)) {
      script += line + "\n";
    }
    const ReplayScript parsed = ParseReplayScript(script);
    ASSERT_TRUE(parsed.errors.empty()) << script;
    EXPECT_EQ(parsed.setup.machine.Has386, machine.Has386) << script;
    EXPECT_EQ(parsed.setup.machine.HasExpandedMemoryManager, machine.HasExpandedMemoryManager);
    EXPECT_EQ(parsed.setup.machine.FreeExpandedPages, machine.FreeExpandedPages) << script;
    EXPECT_EQ(parsed.setup.machine.HasMouseDriver, machine.HasMouseDriver) << script;
  }
  // A default machine needs no lines, so the first case above parses an empty script and must
  // still get the defaults.
  EXPECT_TRUE(MachineLines({}).empty());
}

// The commands a session holds, read back in order, as the parser gave them.
std::vector<ReplayCommand> HeldInput(const Session& session) {
  std::vector<ReplayCommand> held;
  ReplayCommand command;
  for (std::size_t at = 0; session.input.Read(at, command);) {
    held.push_back(command);
  }
  return held;
}

TEST(Session, HoldsItsInputPackedAndGivesItBackWhole) {
  // Numbers at each width of the packing, both signs, and every key text's kind.
  const std::string script =
      "mouse 0 -1\nmouse 63 -64\nmouse 64 -65\nmouse 8191 -8192\n"
      "mouse 2147483647 -2147483648\ndown\nup\nkey a\nkey up\nkey f12\nkey hash\n"
      "pass 0\npass\npass 2147483647\n";
  const SessionRead read = ReadSession(script, "s");
  ASSERT_EQ(read.error, "");
  const ReplayScript parsed = ParseReplayScript(script);
  const std::vector<ReplayCommand> held = HeldInput(read.session);
  ASSERT_EQ(held.size(), parsed.commands.size());
  for (std::size_t i = 0; i < held.size(); ++i) {
    EXPECT_EQ(held[i].verb, parsed.commands[i].verb) << "command " << i;
    EXPECT_EQ(held[i].x, parsed.commands[i].x) << "command " << i;
    EXPECT_EQ(held[i].y, parsed.commands[i].y) << "command " << i;
    EXPECT_EQ(held[i].text, parsed.commands[i].text) << "command " << i;
  }
}

TEST(Session, TakesNoMoreMemoryThanItsFile) {
  // The shortest lines there are, each a command: a command apiece held them
  // at seventeen times the file's size.
  struct SizeCase {
    const char* line;
    int lines;
  };
  const SizeCase cases[] = {
      {"up\n", 1 << 20}, {"pass\n", 1 << 18}, {"key a\n", 1 << 18}, {"mouse 1 -2\n", 1 << 17}};
  for (const SizeCase& c : cases) {
    std::string text;
    for (int i = 0; i < c.lines; ++i) {
      text += c.line;
    }
    const SessionRead read = ReadSession(text, "s");
    ASSERT_EQ(read.error, "") << c.line;
    EXPECT_LE(read.session.input.Bytes(), text.size()) << c.line;
    EXPECT_EQ(HeldInput(read.session).size(), static_cast<std::size_t>(c.lines)) << c.line;
  }
}

// What the user sees after a pass: the screen with the pointer over it.
std::vector<uint8_t> Seen(const Kit& kit, const MouseDriver& mouse) {
  const std::span<const uint8_t> screen = kit.LayerPixels(kScreenLayer);
  std::vector<uint8_t> seen(kLayerBytes);
  // The spans have a fixed extent, so the layer must hold at least kLayerBytes bytes. The pointer
  // goes into the copy and the kit's own layer stays as it is.
  mouse.Composite(std::span<const uint8_t, kLayerBytes>(screen.data(), kLayerBytes),
                  std::span<uint8_t, kLayerBytes>(seen.data(), kLayerBytes));
  return seen;
}

TEST(SessionPlayer, GivesTheReplaysPictureAtEveryPass) {
  // A drag of program 2's title, a click on program 1 behind it while program
  // 1 draws, keys waiting their turn, input before the first pass and a
  // `pass 0`, and the closing Esc the player stops before.
  const std::string script =
      "time 4242\nmouse 150 40\npass 0\npass 3\ndown\npass 2\nmouse 210 90\npass\nup\n"
      "pass 2\nmouse 60 60\ndown\npass\nup\nkey a\nkey tab\npass 30\nmouse 400 -5\n"
      "pass 3\nkey esc\npass\n";
  const SessionRead read = ReadSession(script, "s");
  ASSERT_EQ(read.error, "");
  const Session& session = read.session;
  // 0 + 3 + 2 + 1 + 2 + 1 + 30 + 3 = 42; the pass after the Esc is not counted.
  ASSERT_EQ(session.passes, 42);

  auto pc = std::make_unique<HeadlessPc>(ShippedDriveD().value(), session.setup.machine);
  pc->host.SetTimeOfDay(session.setup.timeOfDay);
  auto shell = std::make_unique<Shell>(pc->platform);
  SessionPlayer player(session);
  // Input that stands before the first pass has to reach the host before StartUp, so this call
  // cannot move below it.
  player.BeforeStartUp(pc->host);
  ASSERT_TRUE(shell->StartUp());

  // The replay, one pass at a time, compared after each.
  const ReplayScript parsed = ParseReplayScript(script);
  // A copy, because the pass counts in it are used up as the replay advances.
  std::vector<ReplayCommand> commands = parsed.commands;
  auto runner = std::make_unique<ReplayRunner>(parsed.setup);
  std::ostringstream errors;
  std::size_t next = 0;
  auto replayOnePass = [&] {
    while (next < commands.size()) {
      ReplayCommand& command = commands[next];
      // For a Pass command x is the number of passes. A `pass 0` is handed over whole like any
      // other command, since counting it down would take it to -1 and it would never reach 0.
      if (command.verb != ReplayVerb::Pass || command.x == 0) {
        runner->Do(command, "s", errors);
        ++next;
        continue;
      }
      // One pass of it, the rest left for later.
      ReplayCommand one = command;
      one.x = 1;
      runner->Do(one, "s", errors);
      // `pass 3` stays the current command for three calls and is left behind when its count
      // reaches 0, so input written after it waits for the next call.
      if (--command.x == 0) {
        ++next;
      }
      return;
    }
  };
  // BeforePass gives the host the input of the coming pass and returns false at the session's end,
  // so it must come before RunPass. The replay stops there too, with `key esc` not yet handed
  // over, which is why its shell has not ended.
  while (player.BeforePass(pc->host)) {
    ASSERT_TRUE(shell->RunPass()) << "at pass " << player.Played();
    replayOnePass();
    ASSERT_EQ(Seen(pc->kit, pc->host.Mouse()),
              Seen(runner->kit(), runner->system().platform.host.Mouse()))
        << "at pass " << player.Played();
  }
  EXPECT_EQ(player.Played(), 42);
  EXPECT_TRUE(player.AtEnd());
  EXPECT_FALSE(runner->ShellEnded());
  EXPECT_EQ(errors.str(), "");
}

}  // namespace
}  // namespace fex
