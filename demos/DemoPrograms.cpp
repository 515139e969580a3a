#include "demos/DemoPrograms.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "tables/Tables.h"
#include "wm/Programs.h"

namespace fex {

namespace {

int16_t FloorOf(double r, int range) {
  return static_cast<int16_t>(std::floor(r * range));
}

// A line of random ends and colour, drawn in this order: x1, y1, x2, y2, colour.
void DrawRandomLine(Kit& kit, int16_t layer, Random& random) {
  const int16_t x1 = FloorOf(random.Next(), 320);
  const int16_t y1 = FloorOf(random.Next(), 200);
  const int16_t x2 = FloorOf(random.Next(), 320);
  const int16_t y2 = FloorOf(random.Next(), 200);
  const int16_t colour = FloorOf(random.Next(), 256);
  kit.DrawLine(layer, x1, y1, x2, y2, colour);
}

struct DemoProgram {
  // The program record CreateProgram fills.
  std::string_view name;
  int16_t argValue;
  std::string_view argText;
  std::string_view argData;
  // Its pass, given its first window's content layer; nullptr for none.
  void (*pass)(Kit& kit, int16_t layer, Random& random);
};

constexpr std::array<DemoProgram, 2> kDemoPrograms{{
    {"DUMMY1", 0, "", "", DrawRandomLine},
    {"DUMMY2", 0, "", "", nullptr},
}};

int16_t ProgramOfEntry(std::size_t entry) {
  return static_cast<int16_t>(entry + 1);
}

}  // namespace

void CreateDemoPrograms(Desktop& desktop) {
  for (const DemoProgram& demo : kDemoPrograms) {
    CreateProgram(desktop, demo.name, demo.argValue, demo.argText, demo.argData);
  }
}

void RunDemoPrograms(Kit& kit, Random& random) {
  for (std::size_t entry = 0; entry < kDemoPrograms.size(); ++entry) {
    if (kDemoPrograms[entry].pass != nullptr) {
      const int16_t layer = LayerOfWindow(FirstWindowOf(ProgramOfEntry(entry)));
      kDemoPrograms[entry].pass(kit, layer, random);
    }
  }
}

}  // namespace fex
