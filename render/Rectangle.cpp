/*
 * The outline's four edges meet in shared corner coordinates, and the fill takes rows y1 to y2
 * inclusive, so a box with equal y1 and y2 fills a single row.
 */
#include "render/Rectangle.h"

namespace fex {

void DrawRectOutline(Kit& kit, int16_t layer, const Corners& box, int16_t colour) {
  kit.DrawLine(layer, box.x1, box.y1, box.x2, box.y1, colour);
  kit.DrawLine(layer, box.x1, box.y1, box.x1, box.y2, colour);
  kit.DrawLine(layer, box.x2, box.y1, box.x2, box.y2, colour);
  kit.DrawLine(layer, box.x1, box.y2, box.x2, box.y2, colour);
}

void FillRectLines(Kit& kit, int16_t layer, const Corners& box, int16_t colour) {
  for (int y = box.y1; y <= box.y2; ++y) {
    kit.DrawLine(layer, box.x1, KitCoordinate(y), box.x2, KitCoordinate(y), colour);
  }
}

}  // namespace fex
