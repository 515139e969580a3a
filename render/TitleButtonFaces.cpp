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

using GlyphPainter = void (*)(Kit&, int16_t layer, const Content& content, int16_t drop);

enum class Face : uint8_t { Released, Pressed };

// A pressed face shows its glyph two rows lower.
constexpr int16_t kPressedDrop = 2;

void PaintButton(Desktop& desktop, int16_t window, const FrameBox& button, Face face,
                 GlyphPainter glyph) {
  Kit& kit = desktop.kit;
  const Content content = ContentOf(desktop.tables.WindowTable[window].DisplayedRect);
  if (face == Face::Pressed) {
    PaintPressedFace(kit, FRAME_LAYER, content.Resolve(button));
    glyph(kit, FRAME_LAYER, content, kPressedDrop);
  } else {
    PaintReleasedFace(kit, FRAME_LAYER, content.Resolve(button));
    glyph(kit, FRAME_LAYER, content, 0);
  }
  ShowFrameLayer(desktop);
}

}  // namespace

void PaintMaxButtonDown(Desktop& desktop, int16_t window) {
  PaintButton(desktop, window, kRightButton, Face::Pressed, PaintMaximizeGlyph);
}

void PaintMaxButtonUp(Desktop& desktop, int16_t window) {
  PaintButton(desktop, window, kRightButton, Face::Released, PaintMaximizeGlyph);
}

void PaintMinButtonDown(Desktop& desktop, int16_t window) {
  PaintButton(desktop, window, kMinimizeButton, Face::Pressed, PaintMinimizeGlyph);
}

void PaintMinButtonUp(Desktop& desktop, int16_t window) {
  PaintButton(desktop, window, kMinimizeButton, Face::Released, PaintMinimizeGlyph);
}

void PaintRestoreButtonDown(Desktop& desktop, int16_t window) {
  PaintButton(desktop, window, kRightButton, Face::Pressed, PaintRestoreGlyph);
}

void PaintRestoreButtonUp(Desktop& desktop, int16_t window) {
  PaintButton(desktop, window, kRightButton, Face::Released, PaintRestoreGlyph);
}

}  // namespace fex
