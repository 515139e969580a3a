// The pointer pictures in data/pointers and the files the build made from them.

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pointer/PointerShapes.h"
#include "tests/pointer/TempDrive.h"
#include "tools/pointer-files/PointerPicture.h"

namespace fex {
namespace {

std::filesystem::path PicturePath(std::string_view file) {
  std::filesystem::path name(file);
  return std::filesystem::path(FEXOS_POINTER_PICTURES) / name.replace_extension(".txt");
}

std::optional<PointerPicture> LoadPicture(std::string_view file) {
  std::ifstream in(PicturePath(file));
  std::ostringstream text;
  text << in.rdbuf();
  std::string error;
  auto picture = ParsePointerPicture(text.str(), error);
  EXPECT_TRUE(picture) << file << ": " << error;
  return picture;
}

// Whether the pointer pixel (x, y) of a 64-byte definition covers the screen:
// anything but screen bit 1 with cursor bit 0.
bool Opaque(const std::vector<uint8_t>& shape, int x, int y) {
  const auto row = static_cast<std::size_t>(2 * y);
  const unsigned screen = shape[row] | (shape[row + 1] << 8);
  const unsigned cursor = shape[32 + row] | (shape[32 + row + 1] << 8);
  const unsigned bit = 0x8000u >> x;
  return (screen & bit) == 0 || (cursor & bit) != 0;
}

TEST(ShippedPointers, EachShownShapeHasItsTableHotSpotOnAPixelOfTheShape) {
  for (std::size_t slot = SlotIndex(POINTER_ARROW); slot <= SlotIndex(POINTER_DIAGONAL_2); ++slot) {
    const PointerSlotInfo& info = kPointerSlots[slot];
    SCOPED_TRACE(std::string(info.file));
    const auto picture = LoadPicture(info.file);
    ASSERT_TRUE(picture);
    ASSERT_TRUE(picture->hotSpot) << "a shown pointer needs its hot spot marked";
    EXPECT_EQ(*picture->hotSpot, (HotSpot{info.hotX, info.hotY}));
    EXPECT_NE(picture->At(info.hotX, info.hotY), '.') << "the hot spot is a transparent pixel";

    const auto shipped =
        testing::TempDrive::Read(std::filesystem::path(FEXOS_TEST_DRIVE_D) / "dqb" / "fex" /
                                 "cursors" / std::string(info.file));
    ASSERT_EQ(shipped.size(), 64u);
    EXPECT_TRUE(Opaque(shipped, info.hotX, info.hotY));
  }
}

// The picture file's 16 rows as written, read here line by line rather than
// by the build's parser.
std::vector<std::string> PictureRows(std::string_view file) {
  std::ifstream in(PicturePath(file));
  std::vector<std::string> rows;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line[0] != ';' && line.rfind("hotspot", 0) != 0) {
      rows.push_back(line);
    }
  }
  return rows;
}

// A 64-byte INT 33h shape drawn back as rows of symbols, decoded here from the
// format itself: 16 little-endian words of screen mask, then 16 of cursor
// mask, the leftmost pixel in the top bit.
std::vector<std::string> DecodedRows(const std::vector<uint8_t>& shape) {
  std::vector<std::string> rows;
  for (std::size_t y = 0; y < 16; ++y) {
    const unsigned screen = shape[2 * y] | (shape[2 * y + 1] << 8);
    const unsigned cursor = shape[32 + 2 * y] | (shape[32 + 2 * y + 1] << 8);
    std::string row;
    for (int x = 0; x < 16; ++x) {
      const bool keep = (screen & (0x8000u >> x)) != 0;
      const bool invert = (cursor & (0x8000u >> x)) != 0;
      row += keep ? (invert ? '^' : '.') : (invert ? 'o' : '#');
    }
    rows.push_back(row);
  }
  return rows;
}

// Each file the build put on drive D: draws its picture, pixel for pixel.
TEST(ShippedPointers, EveryFileIsItsPictureIn64Bytes) {
  for (int16_t slot = 1; slot <= POINTER_SLOTS; ++slot) {
    const PointerSlotInfo& info = kPointerSlots[static_cast<std::size_t>(slot)];
    SCOPED_TRACE(std::string(info.file));
    if (slot >= static_cast<int16_t>(POINTER_HOURGLASS)) {
      const auto picture = LoadPicture(info.file);
      ASSERT_TRUE(picture);
      EXPECT_FALSE(picture->hotSpot) << "never shown, so no hot spot to mark";
    }
    const std::vector<std::string> drawn = PictureRows(info.file);
    ASSERT_EQ(drawn.size(), 16u);
    const auto shipped =
        testing::TempDrive::Read(std::filesystem::path(FEXOS_TEST_DRIVE_D) / "dqb" / "fex" /
                                 "cursors" / std::string(info.file));
    ASSERT_EQ(shipped.size(), 64u);
    EXPECT_EQ(DecodedRows(shipped), drawn);
  }
}

}  // namespace
}  // namespace fex
