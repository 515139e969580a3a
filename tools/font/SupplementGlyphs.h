#pragma once

// Our own drawings of the code page 437 glyphs that the Debian console font
// has no Unicode code point for, drawn in the look of the PC's 8 x 8 text
// font: '#' is a set pixel, '.' a clear one, the top row first. fexos-font
// takes a glyph from here only for a code the console font lacks, or one it
// draws as another character (kCorrectedGlyphs).

#include <array>
#include <cstdint>
#include <string_view>

namespace fex::font {

struct SupplementGlyph {
  int code;
  std::array<std::string_view, 8> rows;
};

inline constexpr std::array<SupplementGlyph, 7> kSupplementGlyphs = {{
    {0x10,  // right-pointing solid triangle
     {
         "##......",
         "####....",
         "######..",
         "#######.",
         "######..",
         "####....",
         "##......",
         "........",
     }},
    {0x11,  // left-pointing solid triangle
     {
         "......##",
         "....####",
         "..######",
         ".#######",
         "..######",
         "....####",
         "......##",
         "........",
     }},
    {0x9E,  // peseta sign: a P and a small t
     {
         "###.....",
         "#..#....",
         "#..#.#..",
         "###.###.",
         "#....#..",
         "#....#..",
         "#.....##",
         "........",
     }},
    {0xA9,  // reversed not sign
     {
         "........",
         "........",
         "........",
         ".#######",
         ".##.....",
         ".##.....",
         "........",
         "........",
     }},
    {0xEC,  // infinity
     {
         "........",
         "........",
         ".##.##..",
         "#..#..#.",
         "#..#..#.",
         ".##.##..",
         "........",
         "........",
     }},
    {0xEF,  // intersection
     {
         "........",
         "..###...",
         ".##.##..",
         "##...##.",
         "##...##.",
         "##...##.",
         "##...##.",
         "........",
     }},
    {0xF0,  // identical to: three bars
     {
         "........",
         ".######.",
         "........",
         ".######.",
         "........",
         ".######.",
         "........",
         "........",
     }},
}};

// Codes the console font has but draws as another character: its glyph for pi
// (0xE3) is three bars, the look of 0xF0. Ours take their place.
inline constexpr std::array<SupplementGlyph, 1> kCorrectedGlyphs = {{
    {0xE3,  // pi
     {
         "........",
         "#######.",
         ".##.##..",
         ".##.##..",
         ".##.##..",
         ".##.##..",
         ".##.##..",
         "........",
     }},
}};

// One picture row as a font byte, the leftmost pixel the most significant bit;
// -1 unless the row is exactly eight '#' or '.'.
constexpr int GlyphRowByte(std::string_view row) {
  if (row.size() != 8) {
    return -1;
  }
  int byte = 0;
  for (const char pixel : row) {
    if (pixel != '#' && pixel != '.') {
      return -1;
    }
    byte = byte << 1 | (pixel == '#' ? 1 : 0);
  }
  return byte;
}

template <std::size_t N>
constexpr bool IsWellFormed(const std::array<SupplementGlyph, N>& glyphs) {
  for (const SupplementGlyph& glyph : glyphs) {
    if (glyph.code <= 0 || glyph.code > 0xFF) {
      return false;
    }
    for (const std::string_view row : glyph.rows) {
      if (GlyphRowByte(row) < 0) {
        return false;
      }
    }
  }
  return true;
}

static_assert(IsWellFormed(kSupplementGlyphs) && IsWellFormed(kCorrectedGlyphs),
              "each picture row is eight '#' or '.'");

}  // namespace fex::font
