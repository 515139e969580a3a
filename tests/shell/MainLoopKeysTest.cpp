// The keyboard side of a pass: one key a pass, Tab cycling the programs, Esc
// ending the loop after a complete pass; and the demonstration line.

#include <algorithm>
#include <string>
#include <vector>

#include "hosts/headless/HeadlessPc.h"
#include "hosts/headless/RecordingConsole.h"
#include "pc/Keyboard.h"
#include "render/Colours.h"
#include "render/Layers.h"
#include "tests/shell/MainLoopFixture.h"
#include "wm/Programs.h"

namespace fex {
namespace {

// A desktop with the given number of programs, set up as start-up would.
struct Desk {
  explicit Desk(int programs) {
    EXPECT_EQ(kit.InitLayers(LAYER_COUNT, 0), KIT_READY);
    EXPECT_TRUE(kit.EnterGraphicsMode());
    kit.FillBox(WALLPAPER_LAYER, 0, 0, 319, 199, COLOUR_WALLPAPER);
    kit.SetSolidPut();
    for (int i = 0; i < programs; ++i) {
      CreateProgram(shell.system().desktop, "DUMMY", 0, "", "");
    }
  }
  std::vector<int16_t> Order() {
    const Tables& t = shell.system().desktop.tables;
    return {t.ZOrderList.begin() + 1, t.ZOrderList.begin() + 1 + t.ProgramCount};
  }
  long PresentsOfPass() {
    const long before = host.Presents();
    shell.RunPass();
    return host.Presents() - before;
  }

  testing::TempDrive temp{testing::TempDrive::Contents::Empty};
  HeadlessPc pc{temp.Root()};
  HeadlessHost& host = pc.host;
  Kit& kit = pc.kit;
  RecordingConsole& console = pc.console;
  Shell shell{pc.platform};
};

TEST(MainLoopTab, BringsTheBackMostProgramToTheFrontAndRepaints) {
  const struct {
    int programs;
    std::vector<std::vector<int16_t>> orders;  // after each of three Tabs
  } cases[] = {
      {1, {{1}, {1}, {1}}},
      {2, {{1, 2}, {2, 1}, {1, 2}}},
      {3, {{1, 3, 2}, {2, 1, 3}, {3, 2, 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.programs);
    Desk desk(c.programs);
    desk.shell.RunPass();  // the first pass also installs the pointer
    const long idlePass = desk.PresentsOfPass();
    for (int i = 0; i < 3; ++i) {
      desk.host.PushKey("\t");  // typed within one pass, taken one a pass
    }
    for (const auto& expected : c.orders) {
      EXPECT_GT(desk.PresentsOfPass(), idlePass);
      EXPECT_EQ(desk.shell.system().LastKey, "\t");
      EXPECT_EQ(desk.Order(), expected);
      const Tables& t = desk.shell.system().desktop.tables;
      for (int16_t i = 1; i <= t.ProgramCount; ++i) {
        EXPECT_EQ(t.ProgramTable[t.ZOrderList[i]].ZPos, i);
      }
    }
    EXPECT_EQ(desk.PresentsOfPass(), idlePass);
    EXPECT_EQ(desk.shell.system().LastKey, "");
  }
}

TEST_F(MainLoopTest, OtherKeysAreReadOneAPassAndDropped) {
  const std::vector<std::string> keys{"a", "\r", ExtendedKey('\t'), ExtendedKey('\x1b'),
                                      ExtendedKey(scan::kF1)};
  for (const std::string& key : keys) {
    host_.PushKey(key);
  }
  for (const std::string& key : keys) {
    EXPECT_TRUE(Pass(5, 5));
    EXPECT_EQ(system().LastKey, key);
    EXPECT_EQ(Order(), (std::vector<int16_t>{2, 1}));
  }
  EXPECT_TRUE(Pass(5, 5));
  EXPECT_EQ(system().LastKey, "");
}

TEST_F(MainLoopTest, ThePassThatReadsEscRunsAllItsStepsFirst) {
  Place(4, 150, 100, 229, 159);
  const std::vector<uint8_t> layer4Before(kit_.LayerPixels(4).begin(), kit_.LayerPixels(4).end());
  host_.PushKey("\x1b");
  host_.PushKey("\t");
  EXPECT_FALSE(Pass(100, 40, true));  // a press on window 1's title, behind
  EXPECT_EQ(system().LastKey, "\x1b");
  EXPECT_EQ(Order(), (std::vector<int16_t>{1, 2}));
  EXPECT_EQ(interaction().PointerX, 100);
  EXPECT_EQ(interaction().ButtonDown, -1);
  EXPECT_FALSE(std::equal(layer4Before.begin(), layer4Before.end(), kit_.LayerPixels(4).begin()));
  // The Tab behind it waits for the next pass.
  EXPECT_TRUE(Pass(100, 40, true));
  EXPECT_EQ(system().LastKey, "\t");
}

TEST_F(MainLoopTest, TheDemonstrationLineTakesFiveDrawsFloored) {
  // The same generator seeded alike gives the draws the pass should take, in
  // the order x1, y1, x2, y2, colour.
  system().random.Seed(12345);
  Random mirror;
  mirror.Seed(12345);
  const int x1 = static_cast<int>(mirror.Next() * 320);
  const int y1 = static_cast<int>(mirror.Next() * 200);
  const int x2 = static_cast<int>(mirror.Next() * 320);
  const int y2 = static_cast<int>(mirror.Next() * 200);
  const int colour = static_cast<int>(mirror.Next() * 256);
  ASSERT_NE(colour, 0);  // visible on the black layer

  const std::vector<uint8_t> before(kit_.LayerPixels(4).begin(), kit_.LayerPixels(4).end());
  Pass(5, 5);
  const auto layer4 = kit_.LayerPixels(4);
  EXPECT_EQ(layer4[static_cast<std::size_t>(y1 * 320 + x1)], colour);
  EXPECT_EQ(layer4[static_cast<std::size_t>(y2 * 320 + x2)], colour);
  // Nothing but that line: every changed pixel lies within its box.
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const std::size_t i = static_cast<std::size_t>(y * 320 + x);
      if (layer4[i] != before[i]) {
        EXPECT_EQ(layer4[i], colour);
        EXPECT_TRUE(x >= std::min(x1, x2) && x <= std::max(x1, x2) && y >= std::min(y1, y2) &&
                    y <= std::max(y1, y2))
            << x << ", " << y;
      }
    }
  }
  EXPECT_EQ(system().random.Next(), mirror.Next());
}

}  // namespace
}  // namespace fex
