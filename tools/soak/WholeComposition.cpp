/*
 * Recomposes the desktop on a private kit and compares the result with the live layers, and
 * separately compares the host's shown picture with a plain composite. LayersDiffer copies the
 * wallpaper and window contents across, copies the tables, composes everything and then compares
 * layer by layer. The live system is only read there. The private kit, tables and buffers are
 * reused from call to call, so each call must refresh its inputs before composing.
 */
#include "tools/soak/WholeComposition.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>

#include "pc/YesNo.h"
#include "render/Composition.h"
#include "render/FrameGeometry.h"
#include "render/Layers.h"
#include "wm/DragMode.h"

namespace fex {

namespace {

// The first pixel that differs outside the boxes left out, said plainly.
std::string FirstDifference(const char* what, const char* against, std::span<const uint8_t> got,
                            std::span<const uint8_t> whole,
                            std::span<const LayerRect> leftOut = {}) {
  // Settles the usual case in one comparison. Past this point both spans are indexed up to
  // kLayerBytes, so they must be at least that long.
  if (std::equal(got.begin(), got.end(), whole.begin(), whole.end())) {
    return {};
  }
  for (std::size_t offset = 0; offset < kLayerBytes; ++offset) {
    if (got[offset] == whole[offset]) {
      continue;
    }
    // Pixels are stored row by row: on a layer 320 wide, offset 6500 is x 100, y 20.
    const auto x = static_cast<int16_t>(offset % kLayerWidth);
    const auto y = static_cast<int16_t>(offset / kLayerWidth);
    // A pixel in a left-out box is passed over without ending the search, so a real difference
    // further on is still found.
    if (std::any_of(leftOut.begin(), leftOut.end(), [&](const LayerRect& box) {
          return box.Holds({x, y, x, y});
        })) {
      continue;
    }
    return std::string(what) + " differs from " + against + " at (" + std::to_string(x) + ", " +
           std::to_string(y) + "): " + std::to_string(got[offset]) + ", not " +
           std::to_string(whole[offset]);
  }
  return {};
}

// While a title button is held, the interaction paints its faces straight
// onto the frame, pressed or released, and no composition draws them: the
// front window's two buttons are left out then.
std::array<LayerRect, 2> PaintedFaces(const System& system) {
  const Interaction& interaction = system.interaction;
  if (interaction.ActiveDrag != DRAG_MAX_BUTTON && interaction.ActiveDrag != DRAG_RESTORE_BUTTON &&
      interaction.ActiveDrag != DRAG_MIN_BUTTON) {
    return {};
  }
  // The boxes are worked out from DisplayedRect, so they follow the window when it is maximized.
  const WindowRect& r = system.desktop.tables.WindowTable[interaction.FrontWindow].DisplayedRect;
  const Content c{r.X1, r.Y1, r.X2, r.Y2};
  const auto box = [&](const FrameBox& b) {
    return LayerRect::OnLayer(c(b.left), c(b.top), c(b.right), c(b.bottom));
  };
  return {box(kMinimizeButton), box(kRightButton)};
}

}  // namespace

// The sprite buffer has one word each for width and height, then two pixels to a word: a layer of
// 64000 bytes needs 32002 words.
WholeComposition::WholeComposition() : sprite_(2 + kLayerBytes / 2), picture_(kLayerBytes) {
  kit_.InitLayers(LAYER_COUNT, 0);
}

void WholeComposition::CopyCorner(const Kit& from, int16_t layer, int width, int height) {
  // Clamping keeps the copy inside the layer and sprite_. It also turns a window height of -1 into
  // 0, which leaves nothing to copy.
  width = std::clamp(width, 0, kLayerWidth);
  height = std::clamp(height, 0, kLayerHeight);
  if (width == 0 || height == 0) {
    return;
  }
  const std::span<const uint8_t> pixels = from.LayerPixels(layer);
  if (pixels.empty()) {
    return;
  }
  sprite_[0] = static_cast<uint16_t>(width);
  sprite_[1] = static_cast<uint16_t>(height);
  // Skips the two 16-bit size words.
  auto* bytes = reinterpret_cast<uint8_t*>(sprite_.data()) + 4;
  for (int row = 0; row < height; ++row) {
    // Rows are packed at the sprite's width but read at the layer's: for width 72 on a layer 320
    // wide, row 2 goes to byte 144 from byte 640.
    std::memcpy(bytes + static_cast<std::size_t>(row) * width,
                pixels.data() + static_cast<std::size_t>(row) * kLayerWidth,
                static_cast<std::size_t>(width));
  }
  // Only the corner is written; the rest of the layer keeps what earlier calls put there.
  kit_.PutSprite(layer, 0, 0, sprite_);
}

std::string WholeComposition::LayersDiffer(const System& system) {
  const Kit& live = system.platform.kit;
  // Without an initialised kit there are no live layers to compare.
  if (!live.Initialised()) {
    return {};
  }
  // Done before the first CopyCorner, because the copies themselves go through PutSprite. The
  // setting is only ever turned on here, never back off.
  if (live.SolidPut() && !kit_.SolidPut()) {
    kit_.SetSolidPut();
  }
  const Tables& tables = system.desktop.tables;
  CopyCorner(live, WALLPAPER_LAYER, kLayerWidth, kLayerHeight);
  for (int16_t program = 1; program <= MAX_PROGRAMS; ++program) {
    if (tables.ProgramTable[program].InUse == YES) {
      // Just the first window of each program is copied, at its displayed size.
      const WindowRecord& window = tables.WindowTable[FirstWindowOf(program)];
      CopyCorner(live, window.Layer, window.DisplayedRect.Width, window.DisplayedRect.Height);
    }
  }
  // The tables but the sprite buffer, which the composition only writes.
  desktop_.tables.ProgramTable = tables.ProgramTable;
  desktop_.tables.WindowTable = tables.WindowTable;
  desktop_.tables.ZOrderList = tables.ZOrderList;
  desktop_.tables.ProgramCount = tables.ProgramCount;
  ComposeWholeDesktop(desktop_);
  const std::array<LayerRect, 2> faces = PaintedFaces(system);
  for (const auto& [layer, name] :
       {std::pair{BACKDROP_LAYER, "BACKDROP_LAYER"}, std::pair{FRAME_LAYER, "FRAME_LAYER"},
        std::pair{SCREEN_LAYER, "the screen"}}) {
    // The backdrop gets no exemption, since held button faces are painted onto the frame and can
    // reach only the frame and the screen.
    const std::span<const LayerRect> leftOut =
        layer == BACKDROP_LAYER ? std::span<const LayerRect>{} : std::span<const LayerRect>(faces);
    if (std::string found = FirstDifference(name, "a whole composition", live.LayerPixels(layer),
                                            kit_.LayerPixels(layer), leftOut);
        !found.empty()) {
      return found;
    }
  }
  // The faces painted straight onto the frame reach the screen all the same.
  return FirstDifference("the screen", "FRAME_LAYER", live.LayerPixels(SCREEN_LAYER),
                         live.LayerPixels(FRAME_LAYER));
}

std::string WholeComposition::ShownDiffers(HeadlessHost& host, const Kit& kit) {
  if (!host.DisplayOpen()) {
    return {};
  }
  // Must precede the comparison, or ShownPicture could still be the picture from before this
  // pass's changes.
  host.PollInput();
  // The fixed-size spans require the screen layer and picture_ to be exactly kLayerBytes long; the
  // constructor sizes picture_ so.
  host.Mouse().Composite(std::span<const uint8_t, kLayerBytes>(kit.LayerPixels(kScreenLayer)),
                         std::span<uint8_t, kLayerBytes>(picture_));
  // No boxes are left out: held button faces are already in the screen layer, so both pictures
  // should have them.
  return FirstDifference("the shown picture", "the screen with the pointer", host.ShownPicture(),
                         picture_);
}

}  // namespace fex
