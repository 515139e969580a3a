#pragma once

// The two rectangle shapes the frame painter and the button faces draw with,
// below both of them. Only the kit's clipped lines, since a frame often reaches
// past the layer.

#include <cstdint>

#include "pc/Kit.h"
#include "render/FrameGeometry.h"

namespace fex {

// Four DrawLine calls: top, left, right, bottom.
void DrawRectOutline(Kit& kit, int16_t layer, const Corners& box, int16_t colour);
// One clipped horizontal line per row; nothing when box.y2 < box.y1.
void FillRectLines(Kit& kit, int16_t layer, const Corners& box, int16_t colour);

}  // namespace fex
