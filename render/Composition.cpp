// The desktop is built back to front in layers: WALLPAPER_LAYER is copied to
// BACKDROP_LAYER and every program behind the front one is drawn over it; the
// backdrop is copied to FRAME_LAYER, the front window drawn on top, and the
// frame copied to the screen. The backdrop stays valid while only the front
// window changes, so a drag redraws one window over it.
//
// Each layer is redrawn only inside its damage: one rectangle holding what its
// sources changed since it was last composed. A window's content picture can
// be drawn in part, a copy of the damaged piece, but its frame only whole; so
// the damage grows to every window whose frame it reaches, until it holds
// each window either whole or only inside its picture. Drawing the damage
// again then gives exactly what drawing everything would, and outside it
// nothing changed.

#include "render/Composition.h"

#include <algorithm>
#include <array>

#include "pc/YesNo.h"
#include "render/FrameGeometry.h"
#include "render/FramePainter.h"
#include "render/Layers.h"

namespace fex {

namespace {

DrawnWindow LookOf(const Tables& tables, int16_t window) {
  const WindowRecord& record = tables.WindowTable[window];
  DrawnWindow look;
  look.Window = window;
  look.Layer = record.Layer;
  look.Maximized = record.Maximized;
  look.Active = ProgramOfWindow(window) == tables.ZOrderList[1] ? YES : NO;
  look.Rect = record.DisplayedRect;
  look.Title = record.Title;
  return look;
}

// The same window in the same style and size, perhaps elsewhere.
bool SameShape(const DrawnWindow& a, const DrawnWindow& b) {
  return a.Window == b.Window && a.Layer == b.Layer && a.Maximized == b.Maximized &&
         a.Active == b.Active && a.Rect.Width == b.Rect.Width && a.Rect.Height == b.Rect.Height &&
         a.Title.Stored() == b.Title.Stored();
}

bool SameLook(const DrawnWindow& a, const DrawnWindow& b) {
  return SameShape(a, b) && a.Rect == b.Rect;
}

// Everything the window's drawing can touch: the outermost ring's box.
LayerRect OutlineOf(const DrawnWindow& look) {
  if (look.Window == 0) {
    return {};
  }
  const WindowRect& r = look.Rect;
  return LayerRect::OnLayer(r.X1 - FRAME_SIDE, r.Y1 - FRAME_TOP, r.X2 + FRAME_SIDE,
                            r.Y2 + FRAME_SIDE);
}

// The window drawn at `was` and moved to `is` looks as drawn at `is`: no
// part of it was clipped off the layer, and the title, centred by rounding
// halves to even, lands as many columns along as the window moved (always
// when its width is odd, the middle then falling on a column).
bool MovesAsDrawn(const DrawnWindow& was, const DrawnWindow& is) {
  const WindowRect& r = was.Rect;
  const int dx = is.Rect.X1 - r.X1;
  return was.Window != 0 && r.X1 - FRAME_SIDE >= 0 && r.Y1 - FRAME_TOP >= 0 &&
         r.X2 + FRAME_SIDE < kLayerWidth && r.Y2 + FRAME_SIDE < kLayerHeight &&
         (dx % 2 == 0 || r.Width % 2 != 0);
}

// Where the content picture lands; the frame never paints there.
LayerRect PictureOf(const DrawnWindow& look) {
  const WindowRect& r = look.Rect;
  if (look.Window == 0 || r.Height <= 0 || r.Width <= 0) {
    return {};
  }
  return LayerRect::OnLayer(r.X1, r.Y1, r.X1 + r.Width - 1, r.Y1 + r.Height - 1);
}

// The window's content layer's damage, where its picture shows it.
LayerRect ContentDamage(const Kit& kit, const DrawnWindow& look) {
  const LayerRect written = kit.Damage(look.Layer);
  if (written.Empty() || look.Window == 0 || look.Rect.Height <= 0) {
    return {};
  }
  const WindowRect& r = look.Rect;
  const LayerRect shown = written.Meet(LayerRect::OnLayer(0, 0, r.Width - 1, r.Height - 1));
  if (shown.Empty()) {
    return {};
  }
  return LayerRect::OnLayer(r.X1 + shown.x1, r.Y1 + shown.y1, r.X1 + shown.x2, r.Y1 + shown.y2);
}

// A window needs drawing whole when the damage reaches past its picture into
// its frame.
bool FrameReached(const LayerRect& damage, const DrawnWindow& look) {
  const LayerRect reached = damage.Meet(OutlineOf(look));
  return !reached.Empty() && !PictureOf(look).Holds(reached);
}

// Grows the damage until every window it reaches the frame of lies inside it.
LayerRect Closed(LayerRect damage, const DrawnWindow* looks, int count) {
  bool grew = !damage.Empty();
  while (grew) {
    grew = false;
    for (int i = 0; i < count; ++i) {
      const LayerRect outline = OutlineOf(looks[i]);
      if (!damage.Holds(outline) && FrameReached(damage, looks[i])) {
        damage = damage.Join(outline);
        grew = true;
      }
    }
  }
  return damage;
}

// The part of the window's picture inside the damage.
void DrawPictureIn(Desktop& desktop, const DrawnWindow& look, int16_t target,
                   const LayerRect& damage) {
  const LayerRect part = damage.Meet(PictureOf(look));
  if (part.Empty()) {
    return;
  }
  Kit& kit = desktop.kit;
  const WindowRect& r = look.Rect;
  kit.GetSprite(look.Layer, static_cast<int16_t>(part.x1 - r.X1),
                static_cast<int16_t>(part.y1 - r.Y1), static_cast<int16_t>(part.x2 - r.X1),
                static_cast<int16_t>(part.y2 - r.Y1), desktop.tables.SpriteBuffer);
  kit.PutSprite(target, part.x1, part.y1, desktop.tables.SpriteBuffer);
}

void PaintFrameOf(Desktop& desktop, const DrawnWindow& look, int16_t target) {
  PaintFrame(desktop.kit, target, ContentOf(look.Rect), look.Maximized, look.Active,
             look.Title.Stored());
}

// The window as the whole composition would draw it, inside the damage only.
void DrawWindowIn(Desktop& desktop, const DrawnWindow& look, int16_t target,
                  const LayerRect& damage) {
  const LayerRect reached = damage.Meet(OutlineOf(look));
  if (reached.Empty()) {
    return;
  }
  if (!PictureOf(look).Holds(reached)) {
    DrawWindow(desktop, look.Window, target);
    return;
  }
  DrawPictureIn(desktop, look, target, damage);
}

// What a window puts over everything behind it in the damage: its picture,
// when PutSprite covers colour 0 too.
LayerRect CoverOf(const Kit& kit, const DrawnWindow& look, const LayerRect& damage) {
  return kit.SolidPut() ? damage.Meet(PictureOf(look)) : LayerRect{};
}

// CopyArea of the area but the hole, which is drawn over at once: the bands
// above and below it and the pieces beside it.
void CopyAround(Kit& kit, int16_t source, int16_t destination, const LayerRect& area,
                const LayerRect& hole) {
  const LayerRect cut = area.Meet(hole);
  if (cut.Empty()) {
    kit.CopyArea(source, destination, area);
    return;
  }
  const auto before = [](int16_t v) { return static_cast<int16_t>(v - 1); };
  const auto after = [](int16_t v) { return static_cast<int16_t>(v + 1); };
  kit.CopyArea(source, destination, {area.x1, area.y1, area.x2, before(cut.y1)});
  kit.CopyArea(source, destination, {area.x1, after(cut.y2), area.x2, area.y2});
  kit.CopyArea(source, destination, {area.x1, cut.y1, before(cut.x1), cut.y2});
  kit.CopyArea(source, destination, {after(cut.x2), cut.y1, area.x2, cut.y2});
}

void ShowWholeFrame(Kit& kit) {
  kit.HidePointer();
  kit.CopyLayer(FRAME_LAYER, SCREEN_LAYER);
  kit.ShowPointer();
}

void ShowArea(Kit& kit, const LayerRect& area) {
  kit.HidePointer();
  kit.CopyArea(FRAME_LAYER, SCREEN_LAYER, area.Join(kit.Damage(SCREEN_LAYER)));
  kit.ClearDamage(SCREEN_LAYER);
  kit.ShowPointer();
}

// The backdrop drawn whole and copied whole to the frame.
void ComposeWholeBackdrop(Desktop& desktop) {
  Kit& kit = desktop.kit;
  const Tables& tables = desktop.tables;
  kit.CopyLayer(WALLPAPER_LAYER, BACKDROP_LAYER);
  for (int16_t position = tables.ProgramCount; position >= 2; --position) {
    DrawWindow(desktop, FirstWindowOf(tables.ZOrderList[position]), BACKDROP_LAYER);
  }
  kit.CopyLayer(BACKDROP_LAYER, FRAME_LAYER);
}

// What the backdrop must redraw: what was written to the wallpaper and the
// backdrop, the content shown of the back windows, and where a window came,
// went, moved or changed its look, at any place of the back-to-front order
// (where it was and where it is); grown to hold the frames it reaches.
LayerRect BackdropDamage(const Kit& kit, const DrawnDesktop& drawn,
                         const std::array<DrawnWindow, MAX_PROGRAMS>& now, int count) {
  LayerRect damage = kit.Damage(WALLPAPER_LAYER).Join(kit.Damage(BACKDROP_LAYER));
  const int places = std::max<int>(count, drawn.BackdropCount);
  for (int i = 0; i < places; ++i) {
    const DrawnWindow& was = drawn.Backdrop[static_cast<std::size_t>(i)];
    const DrawnWindow& is = now[static_cast<std::size_t>(i)];
    const bool wasThere = i < drawn.BackdropCount;
    const bool isThere = i < count;
    if (wasThere != isThere || !SameLook(was, is)) {
      if (wasThere) {
        damage = damage.Join(OutlineOf(was));
      }
      if (isThere) {
        damage = damage.Join(OutlineOf(is));
      }
    }
  }
  for (int i = 0; i < count; ++i) {
    damage = damage.Join(ContentDamage(kit, now[static_cast<std::size_t>(i)]));
  }
  return Closed(damage, now.data(), count);
}

// The wallpaper and the back windows again inside the damage. Under the
// front-most back window's picture the wallpaper never shows, and a window
// whose part in the damage lies under a picture in front of it need not be
// drawn.
void RedrawBackdropIn(Desktop& desktop, const std::array<DrawnWindow, MAX_PROGRAMS>& now, int count,
                      const LayerRect& damage) {
  Kit& kit = desktop.kit;
  const LayerRect hole =
      count > 0 ? CoverOf(kit, now[static_cast<std::size_t>(count - 1)], damage) : LayerRect{};
  CopyAround(kit, WALLPAPER_LAYER, BACKDROP_LAYER, damage, hole);
  for (int i = 0; i < count; ++i) {
    const DrawnWindow& look = now[static_cast<std::size_t>(i)];
    const LayerRect reached = damage.Meet(OutlineOf(look));
    bool hidden = false;
    for (int j = i + 1; j < count && !hidden; ++j) {
      const LayerRect cover = CoverOf(kit, now[static_cast<std::size_t>(j)], damage);
      hidden = !cover.Empty() && cover.Holds(reached);
    }
    if (!hidden) {
      DrawWindowIn(desktop, look, BACKDROP_LAYER, damage);
    }
  }
}

// The front window as last drawn and as it is now, and what changed under
// it since: painted on the frame (a button face), the backdrop, its content.
struct FrontChange {
  const DrawnWindow& was;
  const DrawnWindow& is;
  bool same;  // drawn as it is, in the same place
  LayerRect painted;
  LayerRect fromBackdrop;
  LayerRect fromContent;
};

// The front window, drawn as it is and with nothing over it, covers its whole
// outline: what changed behind it does not show, and of it only the
// picture's damaged part changed. Returns what changed on the frame.
LayerRect PresentUnchangedFront(Desktop& desktop, const FrontChange& change) {
  const LayerRect outline = OutlineOf(change.is);
  const LayerRect behind = outline.Holds(change.fromBackdrop) ? LayerRect{} : change.fromBackdrop;
  CopyAround(desktop.kit, BACKDROP_LAYER, FRAME_LAYER, behind, outline);
  DrawPictureIn(desktop, change.is, FRAME_LAYER, change.fromContent);
  return behind.Join(change.fromContent);
}

// Only moved: its whole picture, frame and all, is on the frame where it was,
// and a window's drawing does not change as it moves. So it moves over, and
// the backdrop comes back where it was.
LayerRect PresentOnlyMovedFront(Desktop& desktop, const FrontChange& change) {
  const LayerRect was = OutlineOf(change.was);
  const LayerRect outline = OutlineOf(change.is);
  desktop.kit.MoveArea(FRAME_LAYER, was,
                       static_cast<int16_t>(change.is.Rect.X1 - change.was.Rect.X1),
                       static_cast<int16_t>(change.is.Rect.Y1 - change.was.Rect.Y1));
  const LayerRect changed = was.Join(outline).Join(change.fromBackdrop).Join(change.fromContent);
  CopyAround(desktop.kit, BACKDROP_LAYER, FRAME_LAYER, changed, outline);
  DrawPictureIn(desktop, change.is, FRAME_LAYER, change.fromContent);
  return changed;
}

// Anything else: everything that changed drawn again, grown to hold the
// frames it reaches when the window changed.
LayerRect PresentFrontInDamage(Desktop& desktop, const FrontChange& change) {
  const DrawnWindow& front = change.is;
  LayerRect changed = change.fromBackdrop.Join(change.painted).Join(change.fromContent);
  if (!change.same) {
    changed = Closed(changed.Join(OutlineOf(change.was)).Join(OutlineOf(front)), &front, 1);
  }
  if (changed.Empty()) {
    return changed;
  }
  CopyAround(desktop.kit, BACKDROP_LAYER, FRAME_LAYER, changed,
             CoverOf(desktop.kit, front, changed));
  if (change.same) {
    // Where the frame is outside the damage, painting it again writes what
    // is there, so the damage need not grow to hold it.
    DrawPictureIn(desktop, front, FRAME_LAYER, changed);
    if (FrameReached(changed, front)) {
      PaintFrameOf(desktop, front, FRAME_LAYER);
    }
  } else {
    DrawWindowIn(desktop, front, FRAME_LAYER, changed);
  }
  return changed;
}

}  // namespace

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
  DrawnDesktop& drawn = desktop.drawn;
  const Tables& tables = desktop.tables;
  // The back windows as they look now, back to front.
  std::array<DrawnWindow, MAX_PROGRAMS> now{};
  int count = 0;
  for (int16_t position = tables.ProgramCount; position >= 2; --position) {
    now[static_cast<std::size_t>(count++)] =
        LookOf(tables, FirstWindowOf(tables.ZOrderList[position]));
  }
  const LayerRect damage = BackdropDamage(kit, drawn, now, count);
  if (!damage.Empty()) {
    RedrawBackdropIn(desktop, now, count, damage);
  }
  kit.ClearDamage(WALLPAPER_LAYER);
  for (int i = 0; i < count; ++i) {
    kit.ClearDamage(now[static_cast<std::size_t>(i)].Layer);
  }
  // BACKDROP_LAYER keeps its damage, what FRAME_LAYER must take up.
  drawn.Backdrop = now;
  drawn.BackdropCount = static_cast<int16_t>(count);
}

void PresentFrontWindow(Desktop& desktop) {
  Kit& kit = desktop.kit;
  DrawnDesktop& drawn = desktop.drawn;
  const DrawnWindow front = LookOf(desktop.tables, FirstWindowOf(desktop.tables.ZOrderList[1]));
  // FRAME_LAYER's own damage is what was painted on it since (a button face).
  const FrontChange change{drawn.Front,
                           front,
                           SameLook(drawn.Front, front),
                           kit.Damage(FRAME_LAYER),
                           kit.Damage(BACKDROP_LAYER),
                           ContentDamage(kit, front)};
  // Nothing painted over the frame and solid pictures: the two quick ways.
  const bool plain = change.painted.Empty() && kit.SolidPut();
  LayerRect changed;
  if (plain && change.same) {
    changed = PresentUnchangedFront(desktop, change);
  } else if (plain && SameShape(drawn.Front, front) && MovesAsDrawn(drawn.Front, front)) {
    changed = PresentOnlyMovedFront(desktop, change);
  } else {
    changed = PresentFrontInDamage(desktop, change);
  }
  kit.ClearDamage(BACKDROP_LAYER);
  kit.ClearDamage(FRAME_LAYER);
  kit.ClearDamage(front.Layer);
  drawn.Front = front;
  ShowArea(kit, changed);
}

void ShowFrameLayer(Desktop& desktop) {
  Kit& kit = desktop.kit;
  // FRAME_LAYER keeps its damage: the next PresentFrontWindow draws it again.
  ShowArea(kit, kit.Damage(FRAME_LAYER));
}

void ComposeWholeDesktop(Desktop& desktop) {
  ComposeWholeBackdrop(desktop);
  DrawWindow(desktop, FirstWindowOf(desktop.tables.ZOrderList[1]), FRAME_LAYER);
  ShowWholeFrame(desktop.kit);
}

}  // namespace fex
