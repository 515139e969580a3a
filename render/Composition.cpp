// The desktop is built back to front in layers: WALLPAPER_LAYER is copied to
// BACKDROP_LAYER and every program behind the front one is drawn over it; the
// backdrop is copied to FRAME_LAYER, the front window drawn on top, and the
// frame copied whole to the screen. The backdrop stays valid while only the
// front window changes, so a drag redraws one window over it.

#include "render/Composition.h"

#include "pc/YesNo.h"
#include "render/FramePainter.h"
#include "render/Layers.h"

namespace fex {

void DrawWindow(Desktop& desktop, int16_t window, int16_t target) {
  Kit& kit = desktop.kit;
  Tables& tables = desktop.tables;
  const WindowRecord& record = tables.WindowTable[window];
  const WindowRect& rect = record.DisplayedRect;
  if (rect.Height > 0) {
    // The picture always comes from the content layer's top-left corner.
    kit.GetSprite(record.Layer, 0, 0, static_cast<int16_t>(rect.Width - 1),
                  static_cast<int16_t>(rect.Height - 1), tables.SpriteBuffer);
    kit.PutSprite(target, rect.X1, rect.Y1, tables.SpriteBuffer);
  }
  const int16_t active = ProgramOfWindow(window) == tables.ZOrderList[1] ? YES : NO;
  PaintFrame(kit, target, ContentOf(rect), record.Maximized, active, record.Title.Stored());
}

void ComposeBackdrop(Desktop& desktop) {
  Kit& kit = desktop.kit;
  const Tables& tables = desktop.tables;
  kit.CopyLayer(WALLPAPER_LAYER, BACKDROP_LAYER);
  const int16_t count = tables.ProgramCount;
  for (int16_t position = count; position >= 2; --position) {
    DrawWindow(desktop, FirstWindowOf(tables.ZOrderList[position]), BACKDROP_LAYER);
  }
  kit.CopyLayer(BACKDROP_LAYER, FRAME_LAYER);
}

void PresentFrontWindow(Desktop& desktop) {
  DrawWindow(desktop, FirstWindowOf(desktop.tables.ZOrderList[1]), FRAME_LAYER);
  ShowFrameLayer(desktop.kit);
}

void ShowFrameLayer(Kit& kit) {
  kit.HidePointer();
  kit.CopyLayer(FRAME_LAYER, SCREEN_LAYER);
  kit.ShowPointer();
}

}  // namespace fex
