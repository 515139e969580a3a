#pragma once

// The two rectangle shapes the frame painter and the button faces draw with,
// below both of them. Only the kit's clipped lines, since a frame often reaches
// past the layer. Inline: a frame draws a few dozen of them every pass.

#include <cstdint>

#include "pc/Kit.h"
#include "render/FrameGeometry.h"

namespace fex {

// Four DrawLine calls: top, left, right, bottom.
inline void DrawRectOutline(Kit& kit, int16_t layer, const Corners& box, int16_t colour) {
  kit.DrawLine(layer, box.x1, box.y1, box.x2, box.y1, colour);
  kit.DrawLine(layer, box.x1, box.y1, box.x1, box.y2, colour);
  kit.DrawLine(layer, box.x2, box.y1, box.x2, box.y2, colour);
  kit.DrawLine(layer, box.x1, box.y2, box.x2, box.y2, colour);
}

// One clipped horizontal line per row; nothing when box.y2 < box.y1.
inline void FillRectLines(Kit& kit, int16_t layer, const Corners& box, int16_t colour) {
  for (int y = box.y1; y <= box.y2; ++y) {
    kit.DrawLine(layer, box.x1, KitCoordinate(y), box.x2, KitCoordinate(y), colour);
  }
}

}  // namespace fex
