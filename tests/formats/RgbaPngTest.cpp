// RGBA PNG files: what cannot be written is refused, and a small picture with
// transparent and opaque pixels comes back from libpng as it went in.

#include "formats/RgbaPng.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <filesystem>
#include <vector>

namespace fex {
namespace {

const std::filesystem::path kFiles = FEXOS_FORMATS_FILES_DIR;

TEST(RgbaPng, RefusesWhatItCannotWriteAndKeepsTheAlpha) {
  const std::vector<uint8_t> pixels = {
      0,   0,   0,  0,    // transparent
      255, 85,  85, 255,  // opaque
      0,   170, 0,  255,  // opaque
      10,  20,  30, 128,  // half
      0,   0,   0,  0,   1, 2, 3, 255,
  };
  EXPECT_FALSE(WriteRgbaPng(kFiles / "missing-folder" / "x.png", pixels, 3, 2));
  EXPECT_FALSE(WriteRgbaPng(kFiles / "wrong-size.png", pixels, 2, 2));
  EXPECT_FALSE(WriteRgbaPng(kFiles / "empty.png", {}, 0, 0));

  const std::filesystem::path path = kFiles / "rgba.png";
  ASSERT_TRUE(WriteRgbaPng(path, pixels, 3, 2));
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_NE(png_image_begin_read_from_file(&image, path.c_str()), 0);
  EXPECT_EQ(image.width, 3u);
  EXPECT_EQ(image.height, 2u);
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> read(PNG_IMAGE_SIZE(image));
  ASSERT_NE(png_image_finish_read(&image, nullptr, read.data(), 0, nullptr), 0);
  EXPECT_EQ(read, pixels);
}

}  // namespace
}  // namespace fex
