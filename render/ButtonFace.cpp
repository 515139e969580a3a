#include "render/ButtonFace.h"

#include "render/Colours.h"
#include "render/FrameGeometry.h"
#include "render/Rectangle.h"

namespace fex {

namespace {

// A glyph is centred eight columns into its button.
constexpr int kGlyphColumn = 8;

// The glyphs' rows, counted from the content's top row y1 on a released face:
// the minimize triangle and the restore pair stand in the middle of the title
// bar's rows (y1 - 19 to y1 - 2), the maximize triangle one row higher.
constexpr int kMinimizeWidestRow = -12;    // rows y1 - 12 to y1 - 9
constexpr int kMaximizeWidestRow = -10;    // rows y1 - 13 to y1 - 10
constexpr int kRestoreUpWidestRow = -12;   // rows y1 - 15 to y1 - 12
constexpr int kRestoreDownWidestRow = -9;  // rows y1 - 9 to y1 - 6

// A triangle is 7, 5, 3 and 1 pixels wide around its column.
constexpr int kTriangleHalfWidth = 3;
enum class Point : int8_t { Down = 1, Up = -1 };

// The widest row on row `widest`, each next one a row nearer the point.
void PaintTriangle(Kit& kit, int16_t layer, int column, int widest, Point point) {
  const int step = static_cast<int>(point);
  for (int row = 0; row < kTriangleHalfWidth; ++row) {
    const int half = kTriangleHalfWidth - row;
    const int y = widest + step * row;
    kit.DrawLine(layer, KitCoordinate(column - half), KitCoordinate(y),
                 KitCoordinate(column + half), KitCoordinate(y), COLOUR_BLACK);
  }
  kit.PutPixel(layer, KitCoordinate(column), KitCoordinate(widest + step * kTriangleHalfWidth),
               COLOUR_BLACK);
}

}  // namespace

void PaintReleasedFace(Kit& kit, int16_t layer, int16_t b, int16_t y1) {
  const int top = y1 - TITLE_BAR_TOP;
  const int bottom = y1 - TITLE_BAR_BOTTOM;
  const int right = b + TITLE_BUTTON_SIZE - 1;
  FillRectLines(kit, layer, b, KitCoordinate(top), KitCoordinate(right), KitCoordinate(bottom),
                COLOUR_DARK_GREY);
  kit.DrawLine(layer, b, KitCoordinate(top), b, KitCoordinate(bottom - 1), COLOUR_WHITE);
  kit.DrawLine(layer, b, KitCoordinate(top), KitCoordinate(right - 1), KitCoordinate(top),
               COLOUR_WHITE);
  FillRectLines(kit, layer, KitCoordinate(b + 1), KitCoordinate(top + 1), KitCoordinate(right - 2),
                KitCoordinate(bottom - 2), COLOUR_LIGHT_GREY);
}

void PaintPressedFace(Kit& kit, int16_t layer, int16_t b, int16_t y1) {
  const int top = y1 - TITLE_BAR_TOP;
  const int bottom = y1 - TITLE_BAR_BOTTOM;
  const int right = b + TITLE_BUTTON_SIZE - 1;
  FillRectLines(kit, layer, b, KitCoordinate(top), KitCoordinate(right), KitCoordinate(bottom),
                COLOUR_LIGHT_GREY);
  kit.DrawLine(layer, b, KitCoordinate(top), b, KitCoordinate(bottom), COLOUR_DARK_GREY);
  kit.DrawLine(layer, b, KitCoordinate(top), KitCoordinate(right), KitCoordinate(top),
               COLOUR_DARK_GREY);
}

void PaintMinimizeGlyph(Kit& kit, int16_t layer, int16_t x2, int16_t y1, int16_t drop) {
  PaintTriangle(kit, layer, x2 - MINIMIZE_BUTTON_OFFSET + kGlyphColumn,
                y1 + kMinimizeWidestRow + drop, Point::Down);
}

void PaintMaximizeGlyph(Kit& kit, int16_t layer, int16_t x2, int16_t y1, int16_t drop) {
  PaintTriangle(kit, layer, x2 - RIGHT_BUTTON_OFFSET + kGlyphColumn, y1 + kMaximizeWidestRow + drop,
                Point::Up);
}

void PaintRestoreGlyph(Kit& kit, int16_t layer, int16_t x2, int16_t y1, int16_t drop) {
  const int column = x2 - RIGHT_BUTTON_OFFSET + kGlyphColumn;
  PaintTriangle(kit, layer, column, y1 + kRestoreUpWidestRow + drop, Point::Up);
  PaintTriangle(kit, layer, column, y1 + kRestoreDownWidestRow + drop, Point::Down);
}

}  // namespace fex
