#include "formats/RgbaPng.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <vector>

#include "pc/DescriptorWriter.h"

namespace fex {

bool WriteRgbaPng(const std::filesystem::path& path, std::span<const uint8_t> pixels, int width,
                  int height) {
  if (width <= 0 || height <= 0 ||
      pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
    return false;
  }
  // libpng's simplified interface reports failures in its result, without a
  // longjmp; the picture is made in memory, then written as every file is.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  if (png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr) == 0) {
    png_image_free(&image);
    return false;
  }
  std::vector<uint8_t> bytes(size);
  const bool made =
      png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), 0, nullptr) != 0;
  png_image_free(&image);
  if (!made) {
    return false;
  }
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    return false;
  }
  DescriptorWriter out(fd);
  const bool written = out.Write(bytes.data(), size) && out.Flush();
  // A failed close (NFS, a full disk) leaves a broken file.
  return ::close(fd) == 0 && written;
}

}  // namespace fex
