// The soak's invariants against a started desktop spoiled in one place at a
// time: each spoiling is caught and named, and the desktop as it is passes.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "pc/YesNo.h"
#include "script/ReplayScript.h"
#include "tools/replay/ReplayRunner.h"
#include "tools/soak/Invariants.h"

namespace fex {
namespace {

// A desktop after start-up and a few passes with the pointer over the front
// window's title, so that the arrow was installed.
std::unique_ptr<ReplayRunner> StartedDesktop() {
  auto runner = std::make_unique<ReplayRunner>(ReplaySetup{});
  std::ostringstream errors;
  ParseReplayScript("mouse 100 40\npass 3\n",
                    [&](const ReplayCommand& command) { runner->Do(command, "test", errors); });
  return runner;
}

TEST(SoakInvariants, EachSpoiledTableOrLoopValueIsCaught) {
  const struct {
    const char* what;
    std::function<void(System&)> spoil;
    const char* named;  // a part of the message
  } cases[] = {
      {"a program twice in the z-order",
       [](System& system) {
         system.desktop.tables.ZOrderList[2] = system.desktop.tables.ZOrderList[1];
       },
       "ZOrderList"},
      {"a ZPos that is not the place",
       [](System& system) { system.desktop.tables.ProgramTable[1].ZPos = 5; }, "ZPos"},
      {"an entry past ProgramCount",
       [](System& system) { system.desktop.tables.ZOrderList[3] = 1; }, "past ProgramCount"},
      {"a program in use left out",
       [](System& system) { system.desktop.tables.ProgramTable[3].InUse = YES; },
       "not in the ZOrderList"},
      {"a width that disagrees with the corners",
       [](System& system) { system.desktop.tables.WindowTable[1].NormalRect.Width += 1; },
       "NormalRect"},
      {"a window narrower than the limit",
       [](System& system) {
         WindowRecord& w = system.desktop.tables.WindowTable[4];
         w.NormalRect = {60, 50, 10, 69, 40, 89};
         w.DisplayedRect = w.NormalRect;
       },
       "size limits"},
      {"a maximized window that does not cover the desktop",
       [](System& system) { system.desktop.tables.WindowTable[4].Maximized = 1; }, "maximized"},
      {"a latch with no button held", [](System& system) { system.interaction.PressLatch = YES; },
       "outlived"},
      {"a pointer shape the region does not give",
       [](System& system) { system.pointers.Installed = POINTER_VERTICAL; }, "pointer"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto runner = StartedDesktop();
    Invariants invariants;
    ASSERT_EQ(runner->system().desktop.tables.ProgramCount, 2);
    ASSERT_EQ(invariants.Broken(runner->system()), "");
    c.spoil(runner->system());
    const std::string broken = invariants.Broken(runner->system());
    EXPECT_NE(broken.find(c.named), std::string::npos) << broken;
  }
}

}  // namespace
}  // namespace fex
