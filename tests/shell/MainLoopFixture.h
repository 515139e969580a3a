#pragma once

// A started desktop on the headless PC, driven pass by pass. The pointer files
// are written here, each slot's 64 bytes all 0x11 times its number, so the
// driver's shape tells which slot was installed.

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "hosts/headless/HeadlessPc.h"
#include "pointer/PointerShapes.h"
#include "shell/Shell.h"
#include "tests/pointer/TempDrive.h"
#include "wm/WindowTable.h"

namespace fex {

struct Point {
  int x, y;
};

class MainLoopTest : public ::testing::Test {
 protected:
  MainLoopTest() : temp_(testing::TempDrive::Contents::Empty) {
    for (int16_t slot = 1; slot <= POINTER_SLOTS; ++slot) {
      temp_.Write(temp_.Cursors() / std::string(kPointerSlots[slot].file),
                  std::vector<uint8_t>(64, SlotByte(slot)));
    }
  }

  void SetUp() override { ASSERT_TRUE(shell_.StartUp()); }

  static uint8_t SlotByte(int16_t slot) { return static_cast<uint8_t>(0x11 * slot); }

  // One pass with the mouse at (x, y) and the left button as given.
  bool Pass(int x, int y, bool down = false) {
    host_.SetMouse(x, y);
    host_.SetLeftButton(down);
    return shell_.RunPass();
  }
  // A press at the first point, held through the others, one pass each.
  void Drag(std::initializer_list<Point> path) {
    for (const Point& p : path) {
      Pass(p.x, p.y, true);
    }
  }

  Tables& tables() { return system().desktop.tables; }
  Interaction& interaction() { return system().interaction; }
  System& system() { return shell_.system(); }
  WindowRecord& Window(int16_t n) { return tables().WindowTable[n]; }

  // Puts a window's content rectangle at x1..x2, y1..y2, as a move would.
  void Place(int16_t window, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    Window(window).NormalRect = {
        static_cast<int16_t>(x2 - x1 + 1), static_cast<int16_t>(y2 - y1 + 1), x1, x2, y1, y2};
    SyncDisplayedRect(tables(), window);
  }
  // The front window (4) at X1 100, X2 179, Y1 60, Y2 119, and window 1 moved
  // away to the bottom right, where no example press reaches it.
  void PlaceExampleWindows() {
    Place(4, 100, 60, 179, 119);
    Place(1, 230, 150, 310, 190);
  }

  std::vector<int16_t> Order() {
    const Tables& t = tables();
    return {t.ZOrderList.begin() + 1, t.ZOrderList.begin() + 1 + t.ProgramCount};
  }
  uint8_t Screen(int x, int y) const {
    return kit_.LayerPixels(0)[static_cast<std::size_t>(y * 320 + x)];
  }
  // The slot last installed, with the hot spot in screen pixels as the driver holds it.
  void ExpectPointer(PointerSlot slot, int hotX, int hotY) {
    EXPECT_EQ(system().pointers.Installed, slot);
    EXPECT_EQ(host_.Mouse().HotX(), 2 * hotX);
    EXPECT_EQ(host_.Mouse().HotY(), hotY);
    const auto number = static_cast<int16_t>(slot);
    EXPECT_EQ(host_.Mouse().Shape()[0], SlotByte(number));
    EXPECT_EQ(host_.Mouse().Shape()[63], SlotByte(number));
  }

  testing::TempDrive temp_;
  HeadlessPc pc_{temp_.Root()};
  HeadlessHost& host_ = pc_.host;
  Kit& kit_ = pc_.kit;
  Shell shell_{pc_.platform};
};

}  // namespace fex
