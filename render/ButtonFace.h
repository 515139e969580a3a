#pragma once

// The pieces of a title button shared by the frame painter and the button
// feedback: the released and pressed faces and the black triangle glyphs. A
// button is TITLE_BUTTON_SIZE pixels square with its left column at b, on the
// title bar rows of the window whose content starts at row y1 (FrameGeometry.h).

#include <cstdint>

#include "pc/Kit.h"

namespace fex {

// Raised: white top row and left column, light grey face, dark grey shadow.
void PaintReleasedFace(Kit& kit, int16_t layer, int16_t b, int16_t y1);
// Sunk in: flat light grey with a dark grey top row and left column.
void PaintPressedFace(Kit& kit, int16_t layer, int16_t b, int16_t y1);

// The glyphs, drawn `drop` rows below their released place (2 on a pressed face).
void PaintMinimizeGlyph(Kit& kit, int16_t layer, int16_t x2, int16_t y1, int16_t drop);
void PaintMaximizeGlyph(Kit& kit, int16_t layer, int16_t x2, int16_t y1, int16_t drop);
void PaintRestoreGlyph(Kit& kit, int16_t layer, int16_t x2, int16_t y1, int16_t drop);

}  // namespace fex
