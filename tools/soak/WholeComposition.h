#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hosts/headless/HeadlessHost.h"
#include "pc/Kit.h"
#include "shell/System.h"
#include "tables/Desktop.h"

namespace fex {

// The composition made again from nothing, on a kit of its own, to hold the
// shell's to: composing only what was damaged must leave the backdrop, the
// frame and the screen exactly as composing every layer whole from the same
// wallpaper, content pictures and tables does (but for the title button
// faces a held button paints), and the screen as the frame; and the picture
// the host shows, with the damage it was told, must be the screen with the
// pointer.
class WholeComposition {
 public:
  WholeComposition();

  // Empty while the layers agree; otherwise the first layer and pixel that differs.
  std::string LayersDiffer(const System& system);
  // Brings the host's shown frame up to date, as a poll does, and compares it
  // with the screen and pointer composed the plain way.
  std::string ShownDiffers(HeadlessHost& host, const Kit& kit);

 private:
  // The top-left width x height of a layer of `from` onto the same layer here.
  void CopyCorner(const Kit& from, int16_t layer, int width, int height);

  HeadlessHost host_;
  Kit kit_{host_};
  Desktop desktop_{kit_};
  std::vector<uint16_t> sprite_;
  std::vector<uint8_t> picture_;
};

}  // namespace fex
