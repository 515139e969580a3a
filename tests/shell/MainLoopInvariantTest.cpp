// A long seeded run of pointer moves, presses, releases and Tabs over three
// programs, with the tables' and the loop's invariants checked after every pass.

#include <algorithm>
#include <random>
#include <vector>

#include "tests/shell/MainLoopFixture.h"
#include "wm/DragMode.h"
#include "wm/Programs.h"

namespace fex {
namespace {

const WindowRect kMaximizedRect{320, 181, 0, 319, 19, 199};

::testing::AssertionResult RectConsistent(const WindowRect& r) {
  if (r.Width != r.X2 - r.X1 + 1 || r.Height != r.Y2 - r.Y1 + 1) {
    return ::testing::AssertionFailure() << "Width " << r.Width << " Height " << r.Height << " for "
                                         << r.X1 << ".." << r.X2 << " x " << r.Y1 << ".." << r.Y2;
  }
  return ::testing::AssertionSuccess();
}

class LongRunTest : public MainLoopTest {
 protected:
  ::testing::AssertionResult Invariants() {
    const Tables& t = tables();
    std::vector<int16_t> order = Order();
    std::sort(order.begin(), order.end());
    if (order != std::vector<int16_t>{1, 2, 3}) {
      return ::testing::AssertionFailure() << "the ZOrderList is no permutation";
    }
    for (int16_t i = 1; i <= t.ProgramCount; ++i) {
      if (t.ProgramTable[t.ZOrderList[i]].ZPos != i) {
        return ::testing::AssertionFailure() << "ZPos differs at position " << i;
      }
    }
    for (int16_t n = 1; n <= 3 * t.ProgramCount; ++n) {
      const WindowRecord& w = t.WindowTable[n];
      if (auto r = RectConsistent(w.NormalRect); !r) {
        return r << " (NormalRect of window " << n << ")";
      }
      if (auto r = RectConsistent(w.DisplayedRect); !r) {
        return r << " (DisplayedRect of window " << n << ")";
      }
      const WindowRect& normal = w.NormalRect;
      if (normal.Width < 72 || normal.Width > 320 || normal.Height < -1 || normal.Height > 181) {
        return ::testing::AssertionFailure()
               << "window " << n << " out of bounds: " << normal.Width << " x " << normal.Height;
      }
      const WindowRect& shown = w.Maximized == 0 ? normal : kMaximizedRect;
      if ((w.Maximized != 0 && w.Maximized != 1) || !(w.DisplayedRect == shown)) {
        return ::testing::AssertionFailure() << "window " << n << " shows the wrong rectangle";
      }
    }
    const Interaction& l = loop();
    if (l.PressLatch != 0 && l.PressLatch != -1) {
      return ::testing::AssertionFailure() << "PressLatch " << l.PressLatch;
    }
    if (l.ButtonDown == 0 && (l.PressLatch != 0 || l.ActiveDrag != DRAG_NONE)) {
      return ::testing::AssertionFailure() << "an interaction outlived the button";
    }
    // Whatever is under way belongs to the window in front.
    if (l.ActiveDrag != DRAG_NONE && ProgramOfWindow(l.FrontWindow) != t.ZOrderList[1]) {
      return ::testing::AssertionFailure() << "drag " << l.ActiveDrag << " on a window behind";
    }
    return ::testing::AssertionSuccess();
  }
};

TEST_F(LongRunTest, EveryPassKeepsTheTablesAndTheLoopConsistent) {
  CreateProgram(sys().desktop, "DUMMY3", 0, "", "");
  std::mt19937 rng(20260101);
  const auto uniform = [&rng](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(rng);
  };
  int x = 100;
  int y = 100;
  bool down = false;
  for (int pass = 0; pass < 3000; ++pass) {
    const int action = uniform(0, 99);
    if (action < 3) {
      host_.PushKey("\t");
    }
    const WindowRect& front = Window(FirstWindowOf(tables().ZOrderList[1])).DisplayedRect;
    if (action < 50) {
      // Around the front window, where its regions are.
      x = uniform(front.X1 - 26, front.X2 + 6);
      y = uniform(front.Y1 - 26, front.Y2 + 6);
    } else if (action < 90) {
      x += uniform(-12, 12);
      y += uniform(-12, 12);
    } else {
      x = uniform(0, 319);
      y = uniform(0, 199);
    }
    x = std::clamp(x, 0, 319);
    y = std::clamp(y, 0, 199);
    if (uniform(0, 99) < 15) {
      down = !down;
    }
    Pass(x, y, down);
    ASSERT_TRUE(Invariants()) << "after pass " << pass;
  }
}

}  // namespace
}  // namespace fex
