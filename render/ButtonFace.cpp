#include "render/ButtonFace.h"

#include "render/Colours.h"
#include "render/FramePainter.h"

namespace fex {

namespace {

// Coordinates are worked out in int and handed to the kit as 16-bit values.
int16_t At(int value) {
  return static_cast<int16_t>(value);
}

// 7-5-3-1 pixels wide around column c, widest row first.
void PaintDownTriangle(Kit& kit, int16_t layer, int c, int top) {
  for (int row = 0; row < 3; ++row) {
    const int half = 3 - row;
    kit.DrawLine(layer, At(c - half), At(top + row), At(c + half), At(top + row), COLOUR_BLACK);
  }
  kit.PutPixel(layer, At(c), At(top + 3), COLOUR_BLACK);
}

void PaintUpTriangle(Kit& kit, int16_t layer, int c, int bottom) {
  for (int row = 0; row < 3; ++row) {
    const int half = 3 - row;
    kit.DrawLine(layer, At(c - half), At(bottom - row), At(c + half), At(bottom - row),
                 COLOUR_BLACK);
  }
  kit.PutPixel(layer, At(c), At(bottom - 3), COLOUR_BLACK);
}

}  // namespace

void PaintReleasedFace(Kit& kit, int16_t layer, int16_t b, int16_t y1) {
  FillRectLines(kit, layer, b, At(y1 - 19), At(b + 17), At(y1 - 2), COLOUR_DARK_GREY);
  kit.DrawLine(layer, b, At(y1 - 19), b, At(y1 - 3), COLOUR_WHITE);
  kit.DrawLine(layer, b, At(y1 - 19), At(b + 16), At(y1 - 19), COLOUR_WHITE);
  FillRectLines(kit, layer, At(b + 1), At(y1 - 18), At(b + 15), At(y1 - 4), COLOUR_LIGHT_GREY);
}

void PaintPressedFace(Kit& kit, int16_t layer, int16_t b, int16_t y1) {
  FillRectLines(kit, layer, b, At(y1 - 19), At(b + 17), At(y1 - 2), COLOUR_LIGHT_GREY);
  kit.DrawLine(layer, b, At(y1 - 19), b, At(y1 - 2), COLOUR_DARK_GREY);
  kit.DrawLine(layer, b, At(y1 - 19), At(b + 17), At(y1 - 19), COLOUR_DARK_GREY);
}

void PaintMinimizeGlyph(Kit& kit, int16_t layer, int16_t x2, int16_t y1, int16_t drop) {
  PaintDownTriangle(kit, layer, x2 - 28, y1 - 12 + drop);
}

void PaintMaximizeGlyph(Kit& kit, int16_t layer, int16_t x2, int16_t y1, int16_t drop) {
  PaintUpTriangle(kit, layer, x2 - 9, y1 - 10 + drop);
}

void PaintRestoreGlyph(Kit& kit, int16_t layer, int16_t x2, int16_t y1, int16_t drop) {
  PaintUpTriangle(kit, layer, x2 - 9, y1 - 12 + drop);
  PaintDownTriangle(kit, layer, x2 - 9, y1 - 9 + drop);
}

}  // namespace fex
