// fexos-font: turns a gzipped PC Screen Font (PSF1 or PSF2) of 8 x 8 glyphs
// into the kit's code page 437 font, a C++ source file. Each code page 437
// code is mapped to its Unicode code point, and the font's own Unicode table
// gives the glyph. A code whose code point the font lacks takes our own drawing
// from SupplementGlyphs.h if there is one and stays blank otherwise; the tool
// says which codes came from where.
//
//   fexos-font <font.psf.gz> <output.cpp>

#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tools/font/SupplementGlyphs.h"

namespace {

// Code page 437 as the PC's display shows it: the control codes 1 to 31 and
// 127 are the ROM's pictures, not controls. Code 0 has no picture.
constexpr std::array<uint32_t, 32> kLowCodes = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};

constexpr std::array<uint32_t, 128> kHighCodes = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

uint32_t CodePoint(int code) {
  if (code < 0x20) {
    return kLowCodes[code];
  }
  if (code < 0x7F) {
    return static_cast<uint32_t>(code);  // ASCII
  }
  if (code == 0x7F) {
    return 0x2302;
  }
  return kHighCodes[code - 0x80];
}

struct Font {
  int glyphCount = 0;
  int height = 0;
  int bytesPerGlyph = 0;
  std::vector<uint8_t> glyphs;
  std::map<uint32_t, int> glyphOf;  // code point -> glyph; the first glyph listed wins
  bool hasTable = false;
};

bool Gunzip(const char* path, std::vector<uint8_t>& out) {
  gzFile file = gzopen(path, "rb");
  if (file == nullptr) {
    return false;
  }
  std::array<uint8_t, 4096> chunk{};
  int got = 0;
  while ((got = gzread(file, chunk.data(), chunk.size())) > 0) {
    out.insert(out.end(), chunk.begin(), chunk.begin() + got);
  }
  const bool ok = got == 0;
  gzclose(file);
  return ok;
}

uint32_t Le32(const std::vector<uint8_t>& d, std::size_t at) {
  return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | static_cast<uint32_t>(d[at + 3]) << 24;
}

// PSF1: 2 magic bytes, a mode byte (1: 512 glyphs, 2 or 4: a Unicode table
// follows), the glyph height. The table lists, glyph by glyph, 16-bit code
// points up to 0xFFFF; those after a 0xFFFE are sequences, which we skip.
bool ParsePsf1(const std::vector<uint8_t>& d, Font& font) {
  const uint8_t mode = d[2];
  font.height = d[3];
  font.bytesPerGlyph = d[3];
  font.glyphCount = (mode & 1) != 0 ? 512 : 256;
  const std::size_t start = 4;
  const std::size_t end = start + static_cast<std::size_t>(font.glyphCount) * font.bytesPerGlyph;
  if (d.size() < end) {
    return false;
  }
  font.glyphs.assign(d.begin() + start, d.begin() + end);
  font.hasTable = (mode & 6) != 0;
  std::size_t at = end;
  for (int glyph = 0; font.hasTable && glyph < font.glyphCount && at + 1 < d.size(); ++glyph) {
    bool sequence = false;
    for (; at + 1 < d.size(); at += 2) {
      const uint32_t value = d[at] | d[at + 1] << 8;
      if (value == 0xFFFF) {
        at += 2;
        break;
      }
      if (value == 0xFFFE) {
        sequence = true;
      } else if (!sequence) {
        font.glyphOf.emplace(value, glyph);
      }
    }
  }
  return true;
}

// One UTF-8 character at d[at]; at moves past it.
uint32_t DecodeUtf8(const std::vector<uint8_t>& d, std::size_t& at) {
  const uint8_t lead = d[at++];
  int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
  uint32_t value = more == 3   ? lead & 0x07u
                   : more == 2 ? lead & 0x0Fu
                   : more == 1 ? lead & 0x1Fu
                               : lead;
  for (; more > 0 && at < d.size(); --more) {
    value = value << 6 | (d[at++] & 0x3Fu);
  }
  return value;
}

// PSF2: a header of 32-bit words (magic, version, header size, flags, glyph
// count, bytes per glyph, height, width); flag 1 means a UTF-8 table follows,
// each glyph's entry ended by 0xFF, sequences begun by 0xFE.
bool ParsePsf2(const std::vector<uint8_t>& d, Font& font) {
  if (d.size() < 32) {
    return false;
  }
  const uint32_t headerSize = Le32(d, 8);
  const uint32_t flags = Le32(d, 12);
  font.glyphCount = static_cast<int>(Le32(d, 16));
  font.bytesPerGlyph = static_cast<int>(Le32(d, 20));
  font.height = static_cast<int>(Le32(d, 24));
  const uint32_t width = Le32(d, 28);
  if (width != 8) {
    return false;
  }
  const std::size_t end =
      headerSize + static_cast<std::size_t>(font.glyphCount) * font.bytesPerGlyph;
  if (d.size() < end) {
    return false;
  }
  font.glyphs.assign(d.begin() + headerSize, d.begin() + end);
  font.hasTable = (flags & 1) != 0;
  std::size_t at = end;
  for (int glyph = 0; font.hasTable && glyph < font.glyphCount && at < d.size(); ++glyph) {
    bool sequence = false;
    while (at < d.size()) {
      if (d[at] == 0xFF) {
        ++at;
        break;
      }
      if (d[at] == 0xFE) {
        sequence = true;
        ++at;
        continue;
      }
      const uint32_t value = DecodeUtf8(d, at);
      if (!sequence) {
        font.glyphOf.emplace(value, glyph);
      }
    }
  }
  return true;
}

template <std::size_t N>
const fex::font::SupplementGlyph* FindGlyph(const std::array<fex::font::SupplementGlyph, N>& table,
                                            int code) {
  for (const fex::font::SupplementGlyph& glyph : table) {
    if (glyph.code == code) {
      return &glyph;
    }
  }
  return nullptr;
}

// Our own drawing of a code, if there is one: a correction first, else a glyph
// for a code the console font lacks.
const fex::font::SupplementGlyph* Supplement(int code, bool fontHasIt) {
  if (const auto* corrected = FindGlyph(fex::font::kCorrectedGlyphs, code)) {
    return corrected;
  }
  return fontHasIt ? nullptr : FindGlyph(fex::font::kSupplementGlyphs, code);
}

void AppendCode(std::string& list, int code) {
  char hex[16];
  std::snprintf(hex, sizeof hex, " 0x%02X", code);
  list += hex;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: fexos-font <font.psf.gz> <output.cpp>\n");
    return 2;
  }
  std::vector<uint8_t> data;
  if (!Gunzip(argv[1], data) || data.size() < 4) {
    std::fprintf(stderr, "fexos-font: cannot read %s\n", argv[1]);
    return 1;
  }
  Font font;
  bool parsed = false;
  if (data[0] == 0x36 && data[1] == 0x04) {
    parsed = ParsePsf1(data, font);
  } else if (data.size() >= 4 && Le32(data, 0) == 0x864AB572u) {
    parsed = ParsePsf2(data, font);
  }
  if (!parsed || font.height != 8) {
    std::fprintf(stderr, "fexos-font: %s is not an 8 x 8 PSF font\n", argv[1]);
    return 1;
  }

  std::array<std::array<uint8_t, 8>, 256> out{};
  int found = 0;
  int drawn = 0;
  int missing = 0;
  std::string drawnCodes;
  std::string missingCodes;
  for (int code = 1; code < 256; ++code) {
    int glyph = -1;
    if (!font.hasTable) {
      glyph = code < font.glyphCount ? code : -1;  // without a table, glyphs are in 437 order
    } else if (const auto entry = font.glyphOf.find(CodePoint(code)); entry != font.glyphOf.end()) {
      glyph = entry->second;
    }
    if (const fex::font::SupplementGlyph* own = Supplement(code, glyph >= 0); own != nullptr) {
      ++drawn;
      AppendCode(drawnCodes, code);
      for (int row = 0; row < 8; ++row) {
        out[code][row] = static_cast<uint8_t>(fex::font::GlyphRowByte(own->rows[row]));
      }
    } else if (glyph >= 0) {
      ++found;
      for (int row = 0; row < 8; ++row) {
        out[code][row] = font.glyphs[static_cast<std::size_t>(glyph) * font.bytesPerGlyph + row];
      }
    } else {
      ++missing;
      AppendCode(missingCodes, code);
    }
  }

  std::ofstream file(argv[2], std::ios::trunc);
  file << "// Generated by fexos-font from " << argv[1]
       << " and tools/font/SupplementGlyphs.h; do not edit.\n"
       << "#include \"pc/Font8x8.h\"\n\nnamespace fex {\n\nnamespace {\n\n"
       << "constexpr std::array<std::array<uint8_t, 8>, 256> kFont = {{\n";
  for (int code = 0; code < 256; ++code) {
    file << "    {{";
    for (int row = 0; row < 8; ++row) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02X", out[code][row]);
      file << hex << (row < 7 ? ", " : "");
    }
    file << "}},  // " << code << "\n";
  }
  file << "}};\n\n}  // namespace\n\n"
       << "const std::array<std::array<uint8_t, 8>, 256>& Font8x8() { return kFont; }\n\n"
       << "}  // namespace fex\n";
  if (!file) {
    std::fprintf(stderr, "fexos-font: cannot write %s\n", argv[2]);
    return 1;
  }
  std::printf(
      "fexos-font: of 255 code page 437 glyphs, %d from %s, %d of our own%s%s, %d missing"
      " (left blank)%s%s\n",
      found, argv[1], drawn, drawn > 0 ? ":" : "", drawnCodes.c_str(), missing,
      missing > 0 ? ":" : "", missingCodes.c_str());
  return 0;
}
