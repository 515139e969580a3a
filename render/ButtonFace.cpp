#include "render/ButtonFace.h"

#include "render/Colours.h"
#include "render/FrameGeometry.h"
#include "render/Rectangle.h"

namespace fex {

namespace {

// A glyph is centred eight columns into its button.
constexpr int kGlyphColumn = 8;
constexpr Place kMinimizeGlyphColumn = FromRight(-MINIMIZE_BUTTON_OFFSET + kGlyphColumn);
constexpr Place kRightGlyphColumn = FromRight(-RIGHT_BUTTON_OFFSET + kGlyphColumn);

// The glyphs' widest rows on a released face: the minimize triangle and the
// restore pair stand in the middle of the title bar's rows (y1 - 19 to
// y1 - 2), the maximize triangle one row higher.
constexpr Place kMinimizeWidestRow = FromTop(-12);    // rows y1 - 12 to y1 - 9
constexpr Place kMaximizeWidestRow = FromTop(-10);    // rows y1 - 13 to y1 - 10
constexpr Place kRestoreUpWidestRow = FromTop(-12);   // rows y1 - 15 to y1 - 12
constexpr Place kRestoreDownWidestRow = FromTop(-9);  // rows y1 - 9 to y1 - 6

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

void PaintReleasedFace(Kit& kit, int16_t layer, const Corners& button) {
  const Corners& b = button;
  FillRectLines(kit, layer, b, COLOUR_DARK_GREY);
  kit.DrawLine(layer, b.x1, b.y1, b.x1, KitCoordinate(b.y2 - 1), COLOUR_WHITE);
  kit.DrawLine(layer, b.x1, b.y1, KitCoordinate(b.x2 - 1), b.y1, COLOUR_WHITE);
  const Corners face{KitCoordinate(b.x1 + 1), KitCoordinate(b.y1 + 1), KitCoordinate(b.x2 - 2),
                     KitCoordinate(b.y2 - 2)};
  FillRectLines(kit, layer, face, COLOUR_LIGHT_GREY);
}

void PaintPressedFace(Kit& kit, int16_t layer, const Corners& button) {
  const Corners& b = button;
  FillRectLines(kit, layer, b, COLOUR_LIGHT_GREY);
  kit.DrawLine(layer, b.x1, b.y1, b.x1, b.y2, COLOUR_DARK_GREY);
  kit.DrawLine(layer, b.x1, b.y1, b.x2, b.y1, COLOUR_DARK_GREY);
}

void PaintMinimizeGlyph(Kit& kit, int16_t layer, const Content& content, int16_t drop) {
  PaintTriangle(kit, layer, content(kMinimizeGlyphColumn), content(kMinimizeWidestRow) + drop,
                Point::Down);
}

void PaintMaximizeGlyph(Kit& kit, int16_t layer, const Content& content, int16_t drop) {
  PaintTriangle(kit, layer, content(kRightGlyphColumn), content(kMaximizeWidestRow) + drop,
                Point::Up);
}

void PaintRestoreGlyph(Kit& kit, int16_t layer, const Content& content, int16_t drop) {
  const int column = content(kRightGlyphColumn);
  PaintTriangle(kit, layer, column, content(kRestoreUpWidestRow) + drop, Point::Up);
  PaintTriangle(kit, layer, column, content(kRestoreDownWidestRow) + drop, Point::Down);
}

}  // namespace fex
