#pragma once

// The two rectangle shapes the frame painter and the button faces draw with,
// below both of them. Only the kit's clipped lines, since a frame often reaches
// past the layer.

#include <cstdint>

#include "pc/Kit.h"

namespace fex {

// Four DrawLine calls: top, left, right, bottom.
void DrawRectOutline(Kit& kit, int16_t layer, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                     int16_t colour);
// One clipped horizontal line per row; nothing when y2 < y1.
void FillRectLines(Kit& kit, int16_t layer, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                   int16_t colour);

}  // namespace fex
