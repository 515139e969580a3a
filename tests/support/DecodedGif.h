#pragma once

// An animated GIF read back whole, for tests of the movies: each frame's
// timing and rectangle, and what a viewer shows once the frame is drawn.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "pc/Palette.h"

namespace fex {

struct DecodedFrame {
  int delay = 0;  // hundredths of a second
  int x = 0, y = 0, width = 0, height = 0;
  int transparent = -1;        // the colour that leaves the picture as it was, or -1
  int disposal = 0;            // what becomes of the frame when the next is drawn
  std::vector<uint8_t> shown;  // the whole picture after this frame, row by row
};

struct DecodedGif {
  int width = 0;
  int height = 0;
  std::vector<Rgb> palette;
  bool loops = false;  // carries the application block that makes viewers loop it
  std::vector<DecodedFrame> frames;
};

// Nothing when the file is missing or not a GIF giflib can read.
std::optional<DecodedGif> ReadGif(const std::filesystem::path& file);

}  // namespace fex
