// Read from the top: the drag rules, a fresh press, the drag update with the
// size limits it keeps, the release, and last the order a pass runs them in.

#include "wm/MouseInteraction.h"

#include <array>
#include <cstdint>

#include "pc/YesNo.h"
#include "render/Composition.h"
#include "render/FrameGeometry.h"
#include "render/Layers.h"
#include "render/TitleButtonFaces.h"
#include "wm/HitRegion.h"
#include "wm/Programs.h"
#include "wm/WindowTable.h"

namespace fex {

namespace {

// ---- The drag rules ---------------------------------------------------------
// Which hit region starts each move or resize (when the window is not
// maximized) and which sides of the window follow the pointer.

struct DragRule {
  HitRegion region;  // a press on it starts the drag
  DragMode mode;     // the drag it starts
  bool left;         // X1 follows the pointer
  bool right;        // X2
  bool top;          // Y1
  bool bottom;       // Y2
  bool move;         // all four follow together, with no size limits
};

constexpr std::array<DragRule, 9> kDragRules{{
    // region            mode               left   right  top    bottom move
    {HIT_LEFT, DRAG_LEFT, true, false, false, false, false},
    {HIT_RIGHT, DRAG_RIGHT, false, true, false, false, false},
    {HIT_TOP, DRAG_TOP, false, false, true, false, false},
    {HIT_BOTTOM, DRAG_BOTTOM, false, false, false, true, false},
    {HIT_TOP_LEFT, DRAG_TOP_LEFT, true, false, true, false, false},
    {HIT_TOP_RIGHT, DRAG_TOP_RIGHT, false, true, true, false, false},
    {HIT_BOTTOM_LEFT, DRAG_BOTTOM_LEFT, true, false, false, true, false},
    {HIT_BOTTOM_RIGHT, DRAG_BOTTOM_RIGHT, false, true, false, true, false},
    {HIT_TITLE, DRAG_MOVE, true, true, true, true, true},
}};

// The rule started by a press on region, or nullptr when it starts none.
const DragRule* DragRuleOfRegion(HitRegion region) {
  for (const DragRule& rule : kDragRules) {
    if (rule.region == region) {
      return &rule;
    }
  }
  return nullptr;
}

// The rule of a move or resize mode, or nullptr for DRAG_NONE and the title buttons.
const DragRule* DragRuleOfMode(DragMode mode) {
  for (const DragRule& rule : kDragRules) {
    if (rule.mode == mode) {
      return &rule;
    }
  }
  return nullptr;
}

// ---- A fresh press ----------------------------------------------------------
// ButtonDown YES, PressLatch NO. The click rule first: a press on a window
// behind brings its program to the front and leaves the press to be taken up
// afresh next pass, on the new front window. Otherwise the press is taken up
// (PressLatch YES) and, by PointerRegion, starts a move or resize of
// FrontWindow (with the press snapshot) or holds a title button; a maximized
// window is neither moved nor resized.

void TakeSnapshot(const DragRule& rule, Interaction& interaction) {
  if (rule.left) {
    interaction.StartX1 = interaction.FrontX1;
  }
  if (rule.right) {
    interaction.StartX2 = interaction.FrontX2;
  }
  if (rule.top) {
    interaction.StartY1 = interaction.FrontY1;
  }
  if (rule.bottom) {
    interaction.StartY2 = interaction.FrontY2;
  }
  if (rule.left || rule.right) {
    interaction.PressX = interaction.PointerX;
  }
  if (rule.top || rule.bottom) {
    interaction.PressY = interaction.PointerY;
  }
  // The drag recomputes only once the pointer has left where it stands now.
  interaction.LastDragX = interaction.PointerX;
  interaction.LastDragY = interaction.PointerY;
}

void HandlePress(Desktop& desktop, Interaction& interaction) {
  Tables& tables = desktop.tables;
  const int16_t found = FindProgramAt(tables, interaction.PointerX, interaction.PointerY);
  interaction.PressLatch = YES;
  if (found != 0 && found != tables.ZOrderList[1]) {
    BringToFront(desktop, found);
    // This pass's region and edges belong to the window that was in front, so
    // nothing starts on them; the next pass takes the press up on the new one.
    interaction.PressLatch = NO;
    interaction.ActiveDrag = DRAG_NONE;
    return;
  }

  const int16_t maximized = tables.WindowTable[interaction.FrontWindow].Maximized;
  if (maximized == 0) {
    if (const DragRule* rule = DragRuleOfRegion(interaction.PointerRegion)) {
      TakeSnapshot(*rule, interaction);
      interaction.ActiveDrag = rule->mode;
    }
  }

  if (interaction.PointerRegion == HIT_MAX_BUTTON) {
    if (maximized == 0) {
      PaintMaxButtonDown(desktop, interaction.FrontWindow);
      interaction.ActiveDrag = DRAG_MAX_BUTTON;
    } else {
      PaintRestoreButtonDown(desktop, interaction.FrontWindow);
      interaction.ActiveDrag = DRAG_RESTORE_BUTTON;
    }
  } else if (interaction.PointerRegion == HIT_MIN_BUTTON) {
    // Its face is painted by the drag update of this same pass.
    interaction.ActiveDrag = DRAG_MIN_BUTTON;
  }
}

// ---- The drag update --------------------------------------------------------
// Every pass while a taken-up press is held. A move or resize recomputes
// FrontWindow's NormalRect from the press snapshot whenever the pointer, in the
// axes the drag follows, stands elsewhere than at the last update, so the window
// follows the pointer all the way back to where it started; it then redraws the
// front window over the unchanged backdrop. A held title button shows its
// pressed face while the pointer is on it and its released face elsewhere,
// repainted only when PointerRegion differs from FaceRegion.

// The bounds every resize keeps on a window's NormalRect. A Height of 0 or -1
// leaves a window with its frame and title bar only.
constexpr int16_t kMinWindowWidth = 72;
constexpr int16_t kMaxWindowWidth = 320;
constexpr int16_t kMinWindowHeight = -1;
constexpr int16_t kMaxWindowHeight = 181;

// Which way the moved side lies from the fixed one: -1 for the left and top
// sides, +1 for the right and bottom ones.
constexpr int kBefore = -1;
constexpr int kAfter = 1;

// One rule for all four sides: the size from the two sides, then, the upper
// bound first, the moved side set back so that the size is within the bounds.
// The side that was not dragged never moves.
void KeepWithin(int16_t& size, int16_t& moved, int16_t fixed, int direction, int16_t lowest,
                int16_t highest) {
  const auto sideFor = [&](int16_t wanted) {
    return static_cast<int16_t>(fixed + direction * (wanted - 1));
  };
  size = static_cast<int16_t>(direction * (moved - fixed) + 1);
  if (size > highest) {
    size = highest;
    moved = sideFor(highest);
  }
  if (size < lowest) {
    size = lowest;
    moved = sideFor(lowest);
  }
}

int16_t MovedBy(int16_t start, int delta) {
  return static_cast<int16_t>(start + delta);
}

void FollowPointer(Desktop& desktop, Interaction& interaction, const DragRule& rule) {
  const bool followsX = rule.left || rule.right;
  const bool followsY = rule.top || rule.bottom;
  const bool moved = (followsX && interaction.PointerX != interaction.LastDragX) ||
                     (followsY && interaction.PointerY != interaction.LastDragY);
  if (!moved) {
    return;
  }
  interaction.LastDragX = interaction.PointerX;
  interaction.LastDragY = interaction.PointerY;

  const int dx = interaction.PointerX - interaction.PressX;
  const int dy = interaction.PointerY - interaction.PressY;
  WindowRect& rect = desktop.tables.WindowTable[interaction.FrontWindow].NormalRect;
  if (rule.move) {
    rect.X1 = MovedBy(interaction.StartX1, dx);
    rect.X2 = MovedBy(interaction.StartX2, dx);
    rect.Y1 = MovedBy(interaction.StartY1, dy);
    rect.Y2 = MovedBy(interaction.StartY2, dy);
  } else {
    if (rule.left) {
      rect.X1 = MovedBy(interaction.StartX1, dx);
      KeepWithin(rect.Width, rect.X1, rect.X2, kBefore, kMinWindowWidth, kMaxWindowWidth);
    }
    if (rule.right) {
      rect.X2 = MovedBy(interaction.StartX2, dx);
      KeepWithin(rect.Width, rect.X2, rect.X1, kAfter, kMinWindowWidth, kMaxWindowWidth);
    }
    if (rule.top) {
      rect.Y1 = MovedBy(interaction.StartY1, dy);
      KeepWithin(rect.Height, rect.Y1, rect.Y2, kBefore, kMinWindowHeight, kMaxWindowHeight);
    }
    if (rule.bottom) {
      rect.Y2 = MovedBy(interaction.StartY2, dy);
      KeepWithin(rect.Height, rect.Y2, rect.Y1, kAfter, kMinWindowHeight, kMaxWindowHeight);
    }
  }

  // Only the front window changed: its old place takes the backdrop again.
  SyncDisplayedRect(desktop.tables, interaction.FrontWindow);
  PresentFrontWindow(desktop);
}

struct HeldButton {
  DragMode mode;
  HitRegion overRegion;  // PointerRegion while the pointer is on the button
  void (*down)(Desktop&, int16_t);
  void (*up)(Desktop&, int16_t);
};

constexpr std::array<HeldButton, 3> kHeldButtons{{
    {DRAG_MAX_BUTTON, HIT_MAX_BUTTON, PaintMaxButtonDown, PaintMaxButtonUp},
    {DRAG_RESTORE_BUTTON, HIT_MAX_BUTTON, PaintRestoreButtonDown, PaintRestoreButtonUp},
    {DRAG_MIN_BUTTON, HIT_MIN_BUTTON, PaintMinButtonDown, PaintMinButtonUp},
}};

void FollowButtonFace(Desktop& desktop, Interaction& interaction) {
  for (const HeldButton& button : kHeldButtons) {
    if (button.mode != interaction.ActiveDrag) {
      continue;
    }
    if (interaction.PointerRegion != interaction.FaceRegion) {
      interaction.FaceRegion = interaction.PointerRegion;
      const auto paint = interaction.PointerRegion == button.overRegion ? button.down : button.up;
      paint(desktop, interaction.FrontWindow);
    }
    return;
  }
}

void UpdateDrag(Desktop& desktop, Interaction& interaction) {
  if (const DragRule* rule = DragRuleOfMode(interaction.ActiveDrag)) {
    FollowPointer(desktop, interaction, *rule);
  } else {
    FollowButtonFace(desktop, interaction);
  }
}

// ---- The release ------------------------------------------------------------
// The first pass that sees the button up after a press was taken up. A title
// button released while it shows its pressed face acts: maximize, restore; the
// minimize button only redraws the window. A move or resize needs nothing.

void RunReleaseActions(Desktop& desktop, Interaction& interaction) {
  WindowRecord& window = desktop.tables.WindowTable[interaction.FrontWindow];
  if (interaction.ActiveDrag == DRAG_MAX_BUTTON && interaction.FaceRegion == HIT_MAX_BUTTON) {
    // NormalRect keeps the place to return to. The frame layer still holds this
    // pass's composition, and the maximized window covers all of it.
    window.Maximized = 1;
    window.DisplayedRect = kMaximizedRect;
    PresentFrontWindow(desktop);
    interaction.FaceRegion = HitRegion{};
  }
  if (interaction.ActiveDrag == DRAG_RESTORE_BUTTON && interaction.FaceRegion == HIT_MAX_BUTTON) {
    window.Maximized = 0;
    SyncDisplayedRect(desktop.tables, interaction.FrontWindow);
    ComposeBackdrop(desktop);
    PresentFrontWindow(desktop);
    interaction.FaceRegion = HitRegion{};
  }
  if (interaction.ActiveDrag == DRAG_MIN_BUTTON) {
    // Drawn again with both buttons released; nothing else changes.
    PresentFrontWindow(desktop);
    interaction.FaceRegion = HitRegion{};
  }
}

}  // namespace

// ---- A pass -----------------------------------------------------------------

void AdvanceInteraction(Desktop& desktop, Interaction& interaction) {
  if (interaction.ButtonDown == NO && interaction.PressLatch == YES) {
    RunReleaseActions(desktop, interaction);
  }
  if (interaction.ButtonDown == NO) {
    interaction.PressLatch = NO;
    interaction.ActiveDrag = DRAG_NONE;
  }
  if (interaction.ButtonDown == YES && interaction.PressLatch == NO) {
    HandlePress(desktop, interaction);
  }
  // Also in the pass of the press, once it has been taken up.
  if (interaction.ButtonDown == YES && interaction.PressLatch == YES) {
    UpdateDrag(desktop, interaction);
  }
}

bool FollowsPointer(DragMode mode) {
  return DragRuleOfMode(mode) != nullptr;
}

}  // namespace fex
