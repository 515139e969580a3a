#pragma once

// Finding the 8 x 8 font of a VGA BIOS ROM image: the table of 256 glyphs,
// eight bytes each, the top row first, the most significant bit leftmost, that
// the BIOS draws text with in the graphics modes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace fex::font {

using Glyphs = std::array<std::array<uint8_t, 8>, 256>;

struct BiosFontTable {
  std::size_t offset = 0;  // where the table begins in the image
  Glyphs glyphs{};
  std::string error;  // empty when the table was found and looks like the PC's font
};

// Looks for glyph 0 (eight zero bytes) right before glyph 1 (the smiling face),
// which must happen exactly once, then checks that all 256 glyphs lie inside
// the image and that a few glyphs are the PC's own.
BiosFontTable FindBiosFontTable(std::span<const uint8_t> image);

}  // namespace fex::font
