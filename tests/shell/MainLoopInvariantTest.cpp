// A long seeded run of pointer moves, presses, releases and Tabs over three
// programs, with the tables' and the loop's invariants checked after every pass.

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "tests/shell/MainLoopFixture.h"
#include "tools/soak/Invariants.h"
#include "wm/Programs.h"

namespace fex {
namespace {

// The soak's invariants after every pass, and the run's own: the three
// programs it started stay in use.
class LongRunTest : public MainLoopTest {
 protected:
  ::testing::AssertionResult Invariants() {
    std::vector<int16_t> order = Order();
    std::sort(order.begin(), order.end());
    if (order != std::vector<int16_t>{1, 2, 3}) {
      return ::testing::AssertionFailure() << "the ZOrderList is no permutation of 1, 2, 3";
    }
    if (const std::string broken = invariants_.Broken(system()); !broken.empty()) {
      return ::testing::AssertionFailure() << broken;
    }
    return ::testing::AssertionSuccess();
  }

 private:
  fex::Invariants invariants_;
};

enum Side : uint8_t { kLow, kHigh, kAlong };

// The point taken to the screen's border on each side that is low or high.
Point ToBorders(Point p, Side column, Side row) {
  return {column == kLow    ? 0
          : column == kHigh ? 319
                            : p.x,
          row == kLow    ? 0
          : row == kHigh ? 199
                         : p.y};
}
// The left, right, top or bottom border alone.
Point ToBorder(Point p, int border) {
  return ToBorders(p, border < 2 ? static_cast<Side>(border) : kAlong,
                   border < 2 ? kAlong : static_cast<Side>(border - 2));
}

// A press on one of the eight frame zones of a rectangle or on its title
// area, and the screen border its drag pulls it out to. Each frame zone is
// alike likely: columns X1 - 4 .. X1 - 1 and X2 + 1 .. X2 + 4 beside it, rows
// Y1 - 23 .. Y1 - 20 above it and Y2 + 1 .. Y2 + 4 below it; along a side,
// clear of the corner zones. The title area, columns X1 + 19 .. X2 - 38 on
// rows Y1 - 19 .. Y1 - 2, is taken as often as all of them together, and
// pulled to any one border: so the window often reaches past a side of the
// screen, and the next pull of the opposite edge reaches the greatest width
// or height.
struct Grab {
  Point press, pull;
};
template <typename Uniform>
Grab GrabFrame(const WindowRect& r, Uniform& uniform) {
  const int zone = uniform(0, 15);
  if (zone >= 8) {
    const Point press{std::clamp(uniform(r.X1 + 19, r.X2 - 38), 0, 319),
                      std::clamp(uniform(r.Y1 - 19, r.Y1 - 2), 0, 199)};
    return {press, ToBorder(press, uniform(0, 3))};
  }
  const Side column = zone < 3 ? kLow : zone < 6 ? kHigh : kAlong;
  const Side row = zone % 3 == 0 ? kLow : zone % 3 == 1 ? kHigh : kAlong;
  const int x = column == kLow    ? r.X1 - uniform(1, 4)
                : column == kHigh ? r.X2 + uniform(1, 4)
                                  : uniform(r.X1 + 19, r.X2 - 19);
  const int y = row == kLow    ? r.Y1 - uniform(20, 23)
                : row == kHigh ? r.Y2 + uniform(1, 4)
                               : uniform(r.Y1, std::max<int>(r.Y1, r.Y2 - 19));
  const Point press{std::clamp(x, 0, 319), std::clamp(y, 0, 199)};
  return {press, ToBorders(press, column, row)};
}

TEST_F(LongRunTest, EveryPassKeepsTheTablesAndTheLoopConsistent) {
  CreateProgram(system().desktop, "DUMMY3", 0, "", "");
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
    if (action < 20) {
      // A fresh press exactly on one of the front window's edges or corners,
      // then a pull out to the screen's border, which reaches the greatest
      // width or height once the window reaches past the other side.
      if (down) {
        Pass(x, y, false);
        ASSERT_TRUE(Invariants()) << "after the release before pass " << pass;
      }
      const Grab grab = GrabFrame(front, uniform);
      Pass(grab.press.x, grab.press.y, true);
      ASSERT_TRUE(Invariants()) << "after the press before pass " << pass;
      x = grab.pull.x;
      y = grab.pull.y;
      down = true;
    } else {
      if (action < 30) {
        // To one border of the screen, which carries a move or a resize far
        // enough for the window to pass the screen's sides and reach the
        // greatest width and height.
        const Point to = ToBorder({x, y}, uniform(0, 3));
        x = to.x;
        y = to.y;
      } else if (action < 50) {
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
    }
    Pass(x, y, down);
    ASSERT_TRUE(Invariants()) << "after pass " << pass;
  }
}

}  // namespace
}  // namespace fex
