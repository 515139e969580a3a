#include "tools/soak/SoakInput.h"

#include <algorithm>
#include <limits>

namespace fex {

namespace {

constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
constexpr int64_t kMax = std::numeric_limits<int32_t>::max();

// A rectangle for a window that may not exist yet (before start-up).
WindowRect RectOrScreen(const Tables& tables, int16_t zPosition) {
  if (zPosition > tables.ProgramCount) {
    return {320, 200, 0, 319, 0, 199};
  }
  return tables.WindowTable[FirstWindowOf(tables.ZOrderList[zPosition])].DisplayedRect;
}

}  // namespace

void SoakInput::AimAt(const System& system) {
  const Tables& tables = system.desktop.tables;
  const WindowRect front = RectOrScreen(tables, 1);
  const int kind = Uniform(0, 99);
  if (kind < 30) {
    // The frame: a band a few pixels either side of each edge and corner,
    // the title bar above the content included.
    const int side = Uniform(0, 3);
    const int across = Uniform(-6, 6);
    if (side < 2) {
      x_ = (side == 0 ? front.X1 - 1 : front.X2 + 1) + across;
      y_ = Uniform(front.Y1 - 26, front.Y2 + 6);
    } else {
      y_ = (side == 2 ? front.Y1 - 22 : front.Y2 + 1) + across;
      x_ = Uniform(front.X1 - 6, front.X2 + 6);
    }
  } else if (kind < 50) {
    // The title bar and its buttons.
    x_ = Uniform(front.X1 - 4, front.X2 + 4);
    y_ = Uniform(front.Y1 - 21, front.Y1);
  } else if (kind < 60) {
    const WindowRect behind = RectOrScreen(tables, 2);
    x_ = Uniform(behind.X1 - 6, behind.X2 + 6);
    y_ = Uniform(behind.Y1 - 26, behind.Y2 + 6);
  } else if (kind < 67) {
    // Off the screen, near it or as far as a script can say.
    const int how = Uniform(0, 2);
    if (how == 0) {
      x_ = Uniform(-400, 720);
      y_ = Uniform(-300, 500);
    } else if (how == 1) {
      x_ = Uniform(0, 1) == 0 ? kMin : kMax;
      y_ = Uniform(-40000, 40000);
    } else {
      x_ = Uniform(-40000, 40000);
      y_ = Uniform(0, 1) == 0 ? kMin : kMax;
    }
  } else if (kind < 92) {
    // A small step, as a hand moves the mouse through a drag.
    x_ = std::clamp<int64_t>(x_ + Uniform(-12, 12), -20, 340);
    y_ = std::clamp<int64_t>(y_ + Uniform(-12, 12), -20, 220);
  } else {
    x_ = Uniform(0, 319);
    y_ = Uniform(0, 199);
  }
}

void SoakInput::NextPass(const System& system, std::vector<std::string>& lines) {
  if (Uniform(0, 99) < 60) {
    AimAt(system);
    lines.push_back("mouse " + std::to_string(x_) + " " + std::to_string(y_));
  }
  if (Uniform(0, 99) < 12) {
    down_ = !down_;
    lines.emplace_back(down_ ? "down" : "up");
  }
  // Tab cycles the programs; while the button is held it cuts into a drag.
  if (Uniform(0, 99) < (down_ ? 8 : 2)) {
    lines.emplace_back("key tab");
  } else if (Uniform(0, 999) < 5) {
    constexpr const char* kOtherKeys[] = {"enter", "space", "up", "f1", "a", "backspace"};
    lines.emplace_back(std::string("key ") + kOtherKeys[Uniform(0, 5)]);
  }
  lines.emplace_back("pass");
}

}  // namespace fex
