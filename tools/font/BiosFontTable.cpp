/*
 * Locates a font table inside a ROM image by its first 16 bytes, copies its glyphs out and
 * compares a few with known shapes. The checks run from cheapest assumption to strongest, and the
 * first that fails fills in the error and returns. Later steps rely on earlier ones: the copy
 * needs the size check, and the comparison needs the copy.
 */
#include "tools/font/BiosFontTable.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace fex::font {
namespace {

constexpr std::size_t kTableBytes = 256 * 8;

// Glyphs every PC's 8 x 8 ROM font draws like this.
struct KnownGlyph {
  // An int, because 0xDB does not fit a signed char and the value serves as an index.
  int code;
  const char* name;
  std::array<uint8_t, 8> rows;
};
constexpr std::array<KnownGlyph, 5> kKnownGlyphs = {{
    {' ', "' '", {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {'0', "'0'", {0x7C, 0xC6, 0xCE, 0xDE, 0xF6, 0xE6, 0x7C, 0x00}},
    {'A', "'A'", {0x30, 0x78, 0xCC, 0xCC, 0xFC, 0xCC, 0xCC, 0x00}},
    {'r', "'r'", {0x00, 0x00, 0xDC, 0x76, 0x66, 0x60, 0xF0, 0x00}},
    {0xDB, "the full block", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
}};

constexpr std::array<uint8_t, 16> kStart = {
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // glyph 0: empty
    0x7E, 0x81, 0xA5, 0x81, 0xBD, 0x99, 0x81, 0x7E,  // glyph 1: the smiling face
};

std::string Hex(std::size_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%zX", value);
  return text;
}

std::string Bytes(std::span<const uint8_t> bytes) {
  std::string text;
  for (const uint8_t b : bytes) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02x", b);
    text += text.empty() ? "" : " ";
    text += hex;
  }
  return text;
}

}  // namespace

BiosFontTable FindBiosFontTable(std::span<const uint8_t> image) {
  BiosFontTable found;
  std::vector<std::size_t> starts;
  // After a match the search resumes one byte further on, so overlapping matches would be found
  // too. Leaving at the end avoids stepping the iterator past it. In a run of 20 zero bytes before
  // glyph 1, just the last eight match, giving one start.
  for (auto at = image.begin(); at != image.end(); ++at) {
    at = std::search(at, image.end(), kStart.begin(), kStart.end());
    if (at == image.end()) {
      break;
    }
    starts.push_back(static_cast<std::size_t>(at - image.begin()));
  }
  if (starts.empty()) {
    found.error = "no 8 x 8 font table: glyph 0 (eight zero bytes) right before glyph 1 (" +
                  Bytes(std::span(kStart).subspan(8)) + ") occurs nowhere";
    return found;
  }
  if (starts.size() > 1) {
    found.error = "the start of an 8 x 8 font table occurs " + std::to_string(starts.size()) +
                  " times (at " + Hex(starts[0]) + " and " + Hex(starts[1]) + "); expected once";
    return found;
  }
  // Set before the remaining checks, so a result with an error may still carry an offset, and
  // after a glyph mismatch the glyphs as well. Callers must look at the error first.
  found.offset = starts[0];
  // Subtracting is sound because the offset lies within the image. The table needs 2048 bytes,
  // while the match proves just the first 16.
  if (image.size() - found.offset < kTableBytes) {
    found.error = "the font table at " + Hex(found.offset) + " needs " +
                  std::to_string(kTableBytes) + " bytes, but the image ends after " +
                  std::to_string(image.size() - found.offset);
    return found;
  }
  for (std::size_t code = 0; code < found.glyphs.size(); ++code) {
    // Code 65 is read from offset + 520.
    std::copy_n(image.begin() + static_cast<std::ptrdiff_t>(found.offset + 8 * code), 8,
                found.glyphs[code].begin());
  }
  for (const KnownGlyph& known : kKnownGlyphs) {
    const auto& rows = found.glyphs[static_cast<std::size_t>(known.code)];
    if (rows != known.rows) {
      found.error = "the font table at " + Hex(found.offset) +
                    " is not the PC's font: " + known.name + " (code " +
                    Hex(static_cast<std::size_t>(known.code)) + ") is " + Bytes(rows) +
                    ", expected " + Bytes(known.rows);
      return found;
    }
  }
  return found;
}

}  // namespace fex::font
