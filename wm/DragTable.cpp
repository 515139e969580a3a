/*
 * Keeps the moves and resizes in one constant table and searches it by hit region or by drag mode.
 * Both searches return a pointer into that table, valid for the whole run, or nullptr when no row
 * matches.
 */
#include "wm/DragTable.h"

#include <array>

#include "wm/DragMode.h"
#include "wm/HitRegion.h"

namespace fex {

namespace {

// The title row sets all four sides as well as move, so a test of the side flags alone finds both
// axes followed.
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

}  // namespace

const DragRule* DragRuleOfRegion(int16_t region) {
  for (const DragRule& rule : kDragRules) {
    if (rule.region == region) {
      return &rule;
    }
  }
  return nullptr;
}

const DragRule* DragRuleOfMode(int16_t mode) {
  for (const DragRule& rule : kDragRules) {
    if (rule.mode == mode) {
      return &rule;
    }
  }
  return nullptr;
}

}  // namespace fex
