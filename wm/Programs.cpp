/*
 * Keeps the program table and the front-to-back order in step. Two arrays hold that order from
 * opposite sides: ZOrderList gives the program at each place, ZPos the place of each program, and
 * places run from 1 to ProgramCount. CreateProgram fills a slot and its windows, enters the
 * program at the last place and hands it to BringToFront, which reorders both arrays and repaints.
 * FindProgramAt walks the same list to turn a point into a program.
 */
#include "wm/Programs.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>

#include "render/Composition.h"
#include "render/FrameGeometry.h"
#include "wm/WindowTable.h"

namespace fex {

namespace {

// Where every new window starts: content X1 50, Y1 50, X2 200, Y2 150.
constexpr int16_t kStartX1 = 50;
constexpr int16_t kStartY1 = 50;
constexpr int16_t kStartX2 = 200;
constexpr int16_t kStartY2 = 150;

constexpr std::array<std::string_view, WINDOWS_PER_PROGRAM> kWindowNames{"P1", "P2", "P3"};

}  // namespace

int16_t CreateProgram(Desktop& desktop, std::string_view name, int16_t argValue,
                      std::string_view argText, std::string_view argData) {
  Tables& tables = desktop.tables;
  if (tables.ProgramCount >= MAX_PROGRAMS) {
    return NO;
  }
  // Raised before the program joins the order, because the new count is also the number of the
  // last place.
  tables.ProgramCount = static_cast<int16_t>(tables.ProgramCount + 1);
  const int16_t p = FirstFreeProgramSlot(tables);

  ProgramRecord& program = tables.ProgramTable[p];
  program.InUse = YES;
  program.Name = name;
  program.ArgValue = argValue;
  program.ArgText = argText;
  program.Reserved1 = -1;
  program.Reserved2 = 0;
  program.Reserved3 = 0;
  program.Reserved4 = 1;
  program.ArgData = argData;

  // "Program #" and the number, with no space between.
  std::array<char, 16> title{};
  constexpr std::string_view kTitlePrefix = "Program #";
  const auto prefixEnd = std::copy(kTitlePrefix.begin(), kTitlePrefix.end(), title.begin());
  // The prefix takes 9 characters and p at most 2, so 11 of the 16 fit and the conversion can't
  // run out of room.
  const auto end = std::to_chars(prefixEnd, title.data() + title.size(), p).ptr;
  const std::string_view titleText(title.data(), static_cast<std::size_t>(end - title.data()));

  const int16_t first = FirstWindowOf(p);
  for (int16_t i = 0; i < WINDOWS_PER_PROGRAM; ++i) {
    CreateWindow(tables, static_cast<int16_t>(first + i), kWindowNames[i], titleText, 0, 0,
                 kStartX1, kStartY1, kStartX2, kStartY2);
  }

  // In at the back, then to the front.
  program.ZPos = tables.ProgramCount;
  tables.ZOrderList[tables.ProgramCount] = p;
  BringToFront(desktop, p);
  return YES;
}

int16_t FirstFreeProgramSlot(const Tables& tables) {
  for (int16_t p = 1; p <= MAX_PROGRAMS; ++p) {
    if (tables.ProgramTable[p].InUse != YES) {
      return p;
    }
  }
  return MAX_PROGRAMS + 1;
}

void BringToFront(Desktop& desktop, int16_t program) {
  Tables& tables = desktop.tables;
  const int16_t k = tables.ProgramTable[program].ZPos;
  // Everything in front of the program moves back one place, keeping its order.
  for (int16_t n = static_cast<int16_t>(k - 1); n >= 1; --n) {
    const int16_t moved = tables.ZOrderList[n];
    tables.ZOrderList[n + 1] = moved;
    tables.ProgramTable[moved].ZPos = static_cast<int16_t>(n + 1);
  }
  tables.ZOrderList[1] = program;
  tables.ProgramTable[program].ZPos = 1;
  ComposeBackdrop(desktop);
  PresentFrontWindow(desktop);
}

void ApplyTabRule(Desktop& desktop, Interaction& interaction) {
  const Tables& tables = desktop.tables;
  if (tables.ProgramCount < 1) {
    return;
  }
  const int16_t backMost = tables.ZOrderList[tables.ProgramCount];
  // Compared before BringToFront, which would make the two equal. With a single program they
  // match, so a drag goes on.
  if (backMost != tables.ZOrderList[1]) {
    interaction.ActiveDrag = DRAG_NONE;
  }
  BringToFront(desktop, backMost);
}

int16_t FindProgramAt(const Tables& tables, int16_t x, int16_t y) {
  const int16_t count = tables.ProgramCount;
  for (int16_t i = 1; i <= count; ++i) {
    const int16_t program = tables.ZOrderList[i];
    // Tests the displayed rectangle, so a maximized window is hit over its enlarged area.
    const WindowRect& r = tables.WindowTable[FirstWindowOf(program)].DisplayedRect;
    const Content c{r.X1, r.Y1, r.X2, r.Y2};
    const FrameBox outer = Ring(0);
    // The painted box, but across to the outermost frame columns and up and
    // down only to one row inside the outermost frame rows.
    if (c(outer.left) <= x && x <= c(outer.right) && c(outer.top) < y && y < c(outer.bottom)) {
      return program;
    }
  }
  return 0;
}

}  // namespace fex
