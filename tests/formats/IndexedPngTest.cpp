// Indexed PNG files: what cannot be written or read is refused, and a small
// picture comes back as it went in. The desktop's own pictures are written and
// read back by tests/render/DesktopPicturesTest.cpp.

#include "formats/IndexedPng.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

namespace fex {
namespace {

const std::filesystem::path kFiles = FEXOS_FORMATS_FILES_DIR;

TEST(IndexedPng, RefusesWhatItCannotWriteOrRead) {
  const std::vector<uint8_t> pixels(6, 3);
  EXPECT_FALSE(WriteIndexedPng(kFiles / "missing-folder" / "x.png", pixels, 3, 2));
  EXPECT_FALSE(WriteIndexedPng(kFiles / "wrong-size.png", pixels, 4, 2));
  EXPECT_FALSE(WriteIndexedPng(kFiles / "empty.png", {}, 0, 0));

  ASSERT_TRUE(WriteIndexedPng(kFiles / "small.png", pixels, 3, 2));
  const std::optional<IndexedPicture> small = ReadIndexedPng(kFiles / "small.png");
  ASSERT_TRUE(small.has_value());
  EXPECT_EQ(small->width, 3);
  EXPECT_EQ(small->pixels, pixels);

  const std::filesystem::path notPng = kFiles / "not-a-png.png";
  std::ofstream(notPng) << "plain text, no picture";
  EXPECT_FALSE(ReadIndexedPng(notPng).has_value());
  EXPECT_FALSE(ReadIndexedPng(kFiles / "missing.png").has_value());
}

}  // namespace
}  // namespace fex
