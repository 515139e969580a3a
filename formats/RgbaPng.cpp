#include "formats/RgbaPng.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace fex {

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

bool WriteRgbaPng(const std::filesystem::path& path, std::span<const uint8_t> pixels, int width,
                  int height) {
  if (width <= 0 || height <= 0 ||
      pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
    return false;
  }
  File file(std::fopen(path.c_str(), "wb"));
  if (!file) {
    return false;
  }
  // libpng's simplified interface reports failures in its result, without a longjmp.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  const bool written =
      png_image_write_to_stdio(&image, file.get(), 0, pixels.data(), 0, nullptr) != 0;
  png_image_free(&image);
  // A failed close (a full disk) leaves a broken file.
  return std::fclose(file.release()) == 0 && written;
}

}  // namespace fex
