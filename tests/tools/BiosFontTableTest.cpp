// Finding the font table in a VGA BIOS image, on small made-up images: where
// it is found, and each way an image is refused with a message saying why.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/font/BiosFontTable.h"

namespace fex::font {
namespace {

// A table with the PC's glyphs 0, 1, ' ', '0', 'A', 'r' and the full block;
// every other glyph is made of its code, so none looks like glyph 0 or 1.
std::vector<uint8_t> Table() {
  std::vector<uint8_t> table(256 * 8);
  for (std::size_t code = 2; code < 256; ++code) {
    for (std::size_t row = 0; row < 8; ++row) {
      table[8 * code + row] = static_cast<uint8_t>(code ^ (row << 5));
    }
  }
  const auto put = [&](int code, std::vector<uint8_t> rows) {
    std::copy(rows.begin(), rows.end(), table.begin() + 8 * code);
  };
  put(0, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
  put(1, {0x7E, 0x81, 0xA5, 0x81, 0xBD, 0x99, 0x81, 0x7E});
  put(' ', {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
  put('0', {0x7C, 0xC6, 0xCE, 0xDE, 0xF6, 0xE6, 0x7C, 0x00});
  put('A', {0x30, 0x78, 0xCC, 0xCC, 0xFC, 0xCC, 0xCC, 0x00});
  put('r', {0x00, 0x00, 0xDC, 0x76, 0x66, 0x60, 0xF0, 0x00});
  put(0xDB, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
  return table;
}

// The table between `before` and `after` bytes of filler.
std::vector<uint8_t> Image(std::size_t before, const std::vector<uint8_t>& table,
                           std::size_t after) {
  // Sized once and filled in place: GCC 12 at -O3 misjudges the bounds of
  // inserting into a vector that then grows (a false -Warray-bounds).
  std::vector<uint8_t> image(before + table.size() + after, 0x55);
  std::fill_n(image.begin(), before, uint8_t{0xAA});
  std::copy(table.begin(), table.end(), image.begin() + static_cast<std::ptrdiff_t>(before));
  return image;
}

std::vector<uint8_t> With(std::vector<uint8_t> table, std::size_t at, uint8_t value) {
  table[at] = value;
  return table;
}

TEST(BiosFontTable, FindsTheTableWhereverItLies) {
  const std::vector<uint8_t> table = Table();
  struct Case {
    const char* what;
    std::vector<uint8_t> image;
    std::size_t offset;
  };
  const std::vector<Case> cases = {
      {"in the middle", Image(37, table, 300), 37},
      {"at the very start", Image(0, table, 5), 0},
      {"ending the image", Image(1000, table, 0), 1000},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const BiosFontTable found = FindBiosFontTable(k.image);
    EXPECT_EQ(found.error, "");
    EXPECT_EQ(found.offset, k.offset);
    for (std::size_t code = 0; code < 256; ++code) {
      ASSERT_TRUE(std::equal(found.glyphs[code].begin(), found.glyphs[code].end(),
                             table.begin() + static_cast<std::ptrdiff_t>(8 * code)))
          << "code " << code;
    }
  }
}

TEST(BiosFontTable, RefusesAnImageThatIsNotThePcsFont) {
  const std::vector<uint8_t> table = Table();
  std::vector<uint8_t> twice = Image(10, table, 10);
  twice.insert(twice.end(), table.begin(), table.begin() + 16);
  std::vector<uint8_t> cut = Image(64, table, 0);
  cut.pop_back();
  struct Case {
    const char* what;
    std::vector<uint8_t> image;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"empty image",
       {},
       "no 8 x 8 font table: glyph 0 (eight zero bytes) right before glyph 1 "
       "(7e 81 a5 81 bd 99 81 7e) occurs nowhere"},
      {"glyph 0 not empty", Image(10, With(table, 7, 0x01), 10), "occurs nowhere"},
      {"glyph 1 not the face", Image(10, With(table, 8 + 4, 0xFF), 10), "occurs nowhere"},
      {"start found twice", twice,
       "the start of an 8 x 8 font table occurs 2 times (at 0xA and 0x814); expected once"},
      {"one byte short", cut,
       "the font table at 0x40 needs 2048 bytes, but the image ends after 2047"},
      {"another '0'", Image(10, With(table, 8 * '0' + 3, 0x00), 10),
       "the font table at 0xA is not the PC's font: '0' (code 0x30) is 7c c6 ce 00 f6 e6 7c 00, "
       "expected 7c c6 ce de f6 e6 7c 00"},
      {"another 'r'", Image(10, With(table, 8 * 'r' + 4, 0x60), 10), "'r' (code 0x72) is"},
      {"another 'A'", Image(10, With(table, 8 * 'A', 0x18), 10), "'A' (code 0x41) is"},
      {"a space with pixels", Image(10, With(table, 8 * ' ' + 7, 0x80), 10), "' ' (code 0x20) is"},
      {"a hollow full block", Image(10, With(table, 8 * 0xDB + 3, 0xE7), 10),
       "the full block (code 0xDB) is"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const BiosFontTable found = FindBiosFontTable(k.image);
    EXPECT_NE(found.error.find(k.error), std::string::npos) << found.error;
  }
}

}  // namespace
}  // namespace fex::font
