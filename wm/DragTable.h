#pragma once

// The moves and resizes: which hit region starts each drag mode (when the window
// is not maximized) and which sides of the window follow the pointer.

#include <cstdint>

namespace fex {

struct DragRule {
  int16_t region;  // the HitRegion a press starts it on
  int16_t mode;    // the DragMode it enters
  bool left;       // X1 follows the pointer
  bool right;      // X2
  bool top;        // Y1
  bool bottom;     // Y2
  bool move;       // all four follow together, with no size limits
};

// The rule started by a press on region, or nullptr when the region starts no
// move or resize.
const DragRule* DragRuleOfRegion(int16_t region);
// The rule of a move or resize mode, or nullptr for DRAG_NONE and the title buttons.
const DragRule* DragRuleOfMode(int16_t mode);

}  // namespace fex
