/*
 * Checks the shell's tables, interaction state, layers and pointer after a pass and returns the
 * first problem as text, empty when there is none. Broken runs the table checks first, so the
 * later steps that look up windows through the tables start from checked entries. The composition
 * comparison comes next and the pointer check last. The pointer check compares against the slot
 * remembered from the previous call, so one Invariants object has to follow one shell, called
 * after each pass.
 */
#include "tools/soak/Invariants.h"

#include <algorithm>
#include <array>
#include <sstream>

#include "pc/YesNo.h"
#include "wm/MouseInteraction.h"
#include "wm/PointerChoice.h"

namespace fex {

namespace {

constexpr int16_t kMinWidth = 72;
constexpr int16_t kMaxWidth = 320;
// A height of -1 is allowed and still agrees with its corners: Y1 100 and Y2 98 give 98 - 100 + 1
// = -1.
constexpr int16_t kMinHeight = -1;
constexpr int16_t kMaxHeight = 181;
// The desktop below the top bar, as a maximized window shows it.
constexpr WindowRect kMaximizedRect{320, 181, 0, 319, 19, 199};

std::string RectProblem(const WindowRect& r) {
  // Corners are inclusive, hence the + 1: X 0..319 is Width 320.
  if (r.Width == r.X2 - r.X1 + 1 && r.Height == r.Y2 - r.Y1 + 1) {
    return {};
  }
  std::ostringstream out;
  out << "Width " << r.Width << " and Height " << r.Height << " for X " << r.X1 << ".." << r.X2
      << ", Y " << r.Y1 << ".." << r.Y2;
  return out.str();
}

std::string ZOrderProblem(const Tables& t) {
  if (t.ProgramCount < 0 || t.ProgramCount > MAX_PROGRAMS) {
    return "ProgramCount " + std::to_string(t.ProgramCount);
  }
  // Indexed by program number, which starts at 1, so slot 0 stays unused.
  std::array<int, MAX_PROGRAMS + 1> seen{};
  for (int16_t i = 1; i <= MAX_PROGRAMS; ++i) {
    const int16_t p = t.ZOrderList[i];
    if (i > t.ProgramCount) {
      if (p != 0) {
        return "ZOrderList holds " + std::to_string(p) + " past ProgramCount at " +
               std::to_string(i);
      }
      continue;
    }
    // The range test must come first, as p indexes ProgramTable here and seen below.
    if (p < 1 || p > MAX_PROGRAMS || t.ProgramTable[p].InUse != YES) {
      return "ZOrderList position " + std::to_string(i) + " holds " + std::to_string(p) +
             ", no program in use";
    }
    if (++seen[p] > 1) {
      return "program " + std::to_string(p) + " twice in the ZOrderList";
    }
    if (t.ProgramTable[p].ZPos != i) {
      return "program " + std::to_string(p) + " at position " + std::to_string(i) + " has ZPos " +
             std::to_string(t.ProgramTable[p].ZPos);
    }
  }
  // The loop above proves that each listed program is in use; this one proves the converse. With
  // programs 1 and 3 in use, ProgramCount 1 and a list of just 3, only this loop finds program 1.
  for (int16_t p = 1; p <= MAX_PROGRAMS; ++p) {
    if (t.ProgramTable[p].InUse == YES && seen[p] == 0) {
      return "program " + std::to_string(p) + " is in use but not in the ZOrderList";
    }
  }
  return {};
}

std::string WindowProblem(const WindowRecord& w) {
  if (std::string p = RectProblem(w.NormalRect); !p.empty()) {
    return "NormalRect: " + p;
  }
  if (std::string p = RectProblem(w.DisplayedRect); !p.empty()) {
    return "DisplayedRect: " + p;
  }
  const WindowRect& n = w.NormalRect;
  if (n.Width < kMinWidth || n.Width > kMaxWidth || n.Height < kMinHeight ||
      n.Height > kMaxHeight) {
    return "NormalRect " + std::to_string(n.Width) + " x " + std::to_string(n.Height) +
           " is outside the size limits";
  }
  if (w.Maximized != 0 && w.Maximized != 1) {
    return "Maximized " + std::to_string(w.Maximized);
  }
  // The size limits above apply to NormalRect even while maximized, since DisplayedRect is then
  // held to the fixed rectangle instead.
  const WindowRect& shown = w.Maximized == 1 ? kMaximizedRect : n;
  if (!(w.DisplayedRect == shown)) {
    return w.Maximized == 1 ? "maximized but DisplayedRect does not cover the desktop"
                            : "DisplayedRect differs from NormalRect";
  }
  return {};
}

std::string LoopProblem(const Tables& t, const Interaction& interaction) {
  if (interaction.PressLatch != 0 && interaction.PressLatch != YES) {
    return "PressLatch " + std::to_string(interaction.PressLatch);
  }
  // With the button up, both the latch and the drag must already be cleared when the pass ends.
  if (interaction.ButtonDown == 0 &&
      (interaction.PressLatch != 0 || interaction.ActiveDrag != DRAG_NONE)) {
    return "a press or drag outlived the button";
  }
  // Programs are compared, not windows: a drag on whichever window of the program at position 1
  // passes.
  if (interaction.ActiveDrag != DRAG_NONE &&
      ProgramOfWindow(interaction.FrontWindow) != t.ZOrderList[1]) {
    return "a drag on a window behind";
  }
  return {};
}

}  // namespace

std::string Invariants::Broken(const System& system) {
  const Tables& t = system.desktop.tables;
  if (std::string p = ZOrderProblem(t); !p.empty()) {
    return p;
  }
  for (int16_t program = 1; program <= MAX_PROGRAMS; ++program) {
    // Windows of a program not in use are skipped, so stale values there are no fault.
    if (t.ProgramTable[program].InUse != YES) {
      continue;
    }
    for (int16_t i = 0; i < WINDOWS_PER_PROGRAM; ++i) {
      const auto n = static_cast<int16_t>(FirstWindowOf(program) + i);
      if (std::string p = WindowProblem(t.WindowTable[n]); !p.empty()) {
        return "window " + std::to_string(n) + ": " + p;
      }
    }
  }
  const Interaction& interaction = system.interaction;
  if (std::string p = LoopProblem(t, interaction); !p.empty()) {
    return p;
  }
  if (std::string p = whole_.LayersDiffer(system); !p.empty()) {
    return p;
  }

  const PointerShapes& pointers = system.pointers;
  const PointerSlot before = installed_;
  // Stored before the returns below, so the next pass compares with this pass's shape. A fault
  // found earlier in this method leaves the old value in place.
  installed_ = pointers.Installed;
  // The first shape comes from start-up, which shows the arrow by itself.
  if (pointers.Installed == before || before == PointerSlot{}) {
    return {};
  }
  // Both conditions matter: a new shape without a region change is a fault even if it suits the
  // region, and so is a region change that installs another region's slot.
  if (interaction.PointerRegion == interaction.PreviousPointerRegion ||
      pointers.Installed != PointerSlotOfRegion(interaction.PointerRegion)) {
    return "the pointer became slot " + std::to_string(static_cast<int>(pointers.Installed)) +
           " over region " + std::to_string(static_cast<int>(interaction.PointerRegion));
  }
  // Reached just when the shape changed in this pass. The driver's horizontal hot spot is doubled
  // and the vertical one is not: a table entry of 4, 5 must read 8, 5.
  const MouseDriver& driver = system.platform.host.Mouse();
  const std::size_t slot = SlotIndex(pointers.Installed);
  if (driver.Shape() != pointers.Slots[slot] || driver.HotX() != 2 * kPointerSlots[slot].hotX ||
      driver.HotY() != kPointerSlots[slot].hotY) {
    return "the driver's pointer is not slot " + std::to_string(slot);
  }
  return {};
}

}  // namespace fex
