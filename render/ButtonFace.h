#pragma once

// The pieces of a title button shared by the frame painter and the button
// feedback: the released and pressed faces and the black triangle glyphs. A
// face fills the button's box (kMinimizeButton or kRightButton resolved for the
// window), a glyph stands where FrameGeometry.h places it on the window's content.

#include <cstdint>

#include "pc/Kit.h"
#include "render/FrameGeometry.h"

namespace fex {

// Raised: white top row and left column, light grey face, dark grey shadow.
void PaintReleasedFace(Kit& kit, int16_t layer, const Corners& button);
// Sunk in: flat light grey with a dark grey top row and left column.
void PaintPressedFace(Kit& kit, int16_t layer, const Corners& button);

// The glyphs, drawn `drop` rows below their released place (2 on a pressed face).
void PaintMinimizeGlyph(Kit& kit, int16_t layer, const Content& content, int16_t drop);
void PaintMaximizeGlyph(Kit& kit, int16_t layer, const Content& content, int16_t drop);
void PaintRestoreGlyph(Kit& kit, int16_t layer, const Content& content, int16_t drop);

}  // namespace fex
