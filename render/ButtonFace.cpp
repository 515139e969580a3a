#include "render/ButtonFace.h"

#include "render/Colours.h"
#include "render/FrameGeometry.h"
#include "render/Rectangle.h"

namespace fex {

namespace {

// A glyph is centred eight columns into its button.
constexpr int kGlyphColumn = 8;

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
  const int top = y1 - TITLE_BAR_TOP;
  const int bottom = y1 - TITLE_BAR_BOTTOM;
  const int right = b + TITLE_BUTTON_SIZE - 1;
  FillRectLines(kit, layer, b, At(top), At(right), At(bottom), COLOUR_DARK_GREY);
  kit.DrawLine(layer, b, At(top), b, At(bottom - 1), COLOUR_WHITE);
  kit.DrawLine(layer, b, At(top), At(right - 1), At(top), COLOUR_WHITE);
  FillRectLines(kit, layer, At(b + 1), At(top + 1), At(right - 2), At(bottom - 2),
                COLOUR_LIGHT_GREY);
}

void PaintPressedFace(Kit& kit, int16_t layer, int16_t b, int16_t y1) {
  const int top = y1 - TITLE_BAR_TOP;
  const int bottom = y1 - TITLE_BAR_BOTTOM;
  const int right = b + TITLE_BUTTON_SIZE - 1;
  FillRectLines(kit, layer, b, At(top), At(right), At(bottom), COLOUR_LIGHT_GREY);
  kit.DrawLine(layer, b, At(top), b, At(bottom), COLOUR_DARK_GREY);
  kit.DrawLine(layer, b, At(top), At(right), At(top), COLOUR_DARK_GREY);
}

void PaintMinimizeGlyph(Kit& kit, int16_t layer, int16_t x2, int16_t y1, int16_t drop) {
  PaintDownTriangle(kit, layer, x2 - MINIMIZE_BUTTON_OFFSET + kGlyphColumn, y1 - 12 + drop);
}

void PaintMaximizeGlyph(Kit& kit, int16_t layer, int16_t x2, int16_t y1, int16_t drop) {
  PaintUpTriangle(kit, layer, x2 - RIGHT_BUTTON_OFFSET + kGlyphColumn, y1 - 10 + drop);
}

void PaintRestoreGlyph(Kit& kit, int16_t layer, int16_t x2, int16_t y1, int16_t drop) {
  const int column = x2 - RIGHT_BUTTON_OFFSET + kGlyphColumn;
  PaintUpTriangle(kit, layer, column, y1 - 12 + drop);
  PaintDownTriangle(kit, layer, column, y1 - 9 + drop);
}

}  // namespace fex
