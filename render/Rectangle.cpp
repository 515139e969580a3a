#include "render/Rectangle.h"

#include "render/FrameGeometry.h"

namespace fex {

void DrawRectOutline(Kit& kit, int16_t layer, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                     int16_t colour) {
  kit.DrawLine(layer, x1, y1, x2, y1, colour);
  kit.DrawLine(layer, x1, y1, x1, y2, colour);
  kit.DrawLine(layer, x2, y1, x2, y2, colour);
  kit.DrawLine(layer, x1, y2, x2, y2, colour);
}

void FillRectLines(Kit& kit, int16_t layer, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                   int16_t colour) {
  for (int y = y1; y <= y2; ++y) {
    kit.DrawLine(layer, x1, KitCoordinate(y), x2, KitCoordinate(y), colour);
  }
}

}  // namespace fex
