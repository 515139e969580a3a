// The pointer pictures in data/pointers and the files the build made from them.

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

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

TEST(ShippedPointers, EveryFileIsItsPictureIn64Bytes) {
  for (int16_t slot = 1; slot <= POINTER_SLOTS; ++slot) {
    const PointerSlotInfo& info = kPointerSlots[static_cast<std::size_t>(slot)];
    SCOPED_TRACE(std::string(info.file));
    const auto picture = LoadPicture(info.file);
    ASSERT_TRUE(picture);
    if (slot >= static_cast<int16_t>(POINTER_HOURGLASS)) {
      EXPECT_FALSE(picture->hotSpot) << "never shown, so no hot spot to mark";
    }
    const auto encoded = EncodePointerShape(*picture);
    const auto shipped =
        testing::TempDrive::Read(std::filesystem::path(FEXOS_TEST_DRIVE_D) / "dqb" / "fex" /
                                 "cursors" / std::string(info.file));
    EXPECT_EQ(shipped, std::vector<uint8_t>(encoded.begin(), encoded.end()));
  }
}

}  // namespace
}  // namespace fex
