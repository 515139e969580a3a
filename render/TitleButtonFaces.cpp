// Each procedure repaints one button of window n straight onto FRAME_LAYER and
// shows the frame at once. The released faces come from the same code that
// PaintFrame uses, so an Up procedure restores exactly what composition painted.

#include "render/TitleButtonFaces.h"

#include "render/ButtonFace.h"
#include "render/Composition.h"
#include "render/FrameGeometry.h"
#include "render/Layers.h"

namespace fex {

namespace {

using GlyphPainter = void (*)(Kit&, int16_t layer, int16_t x2, int16_t y1, int16_t drop);

enum class Face : uint8_t { Released, Pressed };

// A pressed face shows its glyph two rows lower.
constexpr int16_t kPressedDrop = 2;

void PaintButton(Desktop& desktop, int16_t window, int16_t offset, Face face, GlyphPainter glyph) {
  Kit& kit = desktop.kit;
  const WindowRect& rect = desktop.tables.WindowTable[window].DisplayedRect;
  const int16_t x2 = rect.X2;
  const int16_t y1 = rect.Y1;
  const auto b = static_cast<int16_t>(x2 - offset);
  if (face == Face::Pressed) {
    PaintPressedFace(kit, FRAME_LAYER, b, y1);
    glyph(kit, FRAME_LAYER, x2, y1, kPressedDrop);
  } else {
    PaintReleasedFace(kit, FRAME_LAYER, b, y1);
    glyph(kit, FRAME_LAYER, x2, y1, 0);
  }
  ShowFrameLayer(kit);
}

}  // namespace

void PaintMaxButtonDown(Desktop& desktop, int16_t window) {
  PaintButton(desktop, window, RIGHT_BUTTON_OFFSET, Face::Pressed, PaintMaximizeGlyph);
}

void PaintMaxButtonUp(Desktop& desktop, int16_t window) {
  PaintButton(desktop, window, RIGHT_BUTTON_OFFSET, Face::Released, PaintMaximizeGlyph);
}

void PaintMinButtonDown(Desktop& desktop, int16_t window) {
  PaintButton(desktop, window, MINIMIZE_BUTTON_OFFSET, Face::Pressed, PaintMinimizeGlyph);
}

void PaintMinButtonUp(Desktop& desktop, int16_t window) {
  PaintButton(desktop, window, MINIMIZE_BUTTON_OFFSET, Face::Released, PaintMinimizeGlyph);
}

void PaintRestoreButtonDown(Desktop& desktop, int16_t window) {
  PaintButton(desktop, window, RIGHT_BUTTON_OFFSET, Face::Pressed, PaintRestoreGlyph);
}

void PaintRestoreButtonUp(Desktop& desktop, int16_t window) {
  PaintButton(desktop, window, RIGHT_BUTTON_OFFSET, Face::Released, PaintRestoreGlyph);
}

}  // namespace fex
