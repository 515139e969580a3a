// libpng reports errors by longjmp, so each libpng call sequence lives in one
// function without objects that need destructors between setjmp and the calls.

#include "formats/IndexedPng.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "pc/LayerGeometry.h"

namespace fex {

namespace {

// Closes the file on early returns. The result of fclose is lost here, so WriteIndexedPng releases
// the file and closes it itself.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Failures come back as a false result, so libpng's own messages are not
// printed; one for want of memory (libpng's or zlib's) is marked, so that it
// can be reported as running out of memory rather than as a broken file.
[[noreturn]] void Fail(png_structp png, png_const_charp message) {
  if (auto* outOfMemory = static_cast<bool*>(png_get_error_ptr(png));
      outOfMemory != nullptr && message != nullptr &&
      (std::strstr(message, "memory") != nullptr || std::strstr(message, "Memory") != nullptr)) {
    *outOfMemory = true;
  }
  png_longjmp(png, 1);
}
// Returning lets libpng carry on after a warning.
void IgnoreWarning(png_structp /*png*/, png_const_charp /*message*/) {}

// The bytes go through the writer; a write it could not make ends the picture.
void WriteBytes(png_structp png, png_bytep bytes, png_size_t count) {
  auto* out = static_cast<DescriptorWriter*>(png_get_io_ptr(png));
  if (!out->Write(bytes, count)) {
    png_error(png, "write");
  }
}
void FlushNothing(png_structp /*png*/) {}

bool WritePng(DescriptorWriter& out, const uint8_t* pixels, int width, int height,
              const png_color* palette, bool& outOfMemory) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &outOfMemory, Fail, IgnoreWarning);
  if (png == nullptr) {
    outOfMemory = true;
    return false;
  }
  png_infop info = png_create_info_struct(png);
  outOfMemory = info == nullptr;
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &out, WriteBytes, FlushNothing);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette, 256);
  png_write_info(png, info);
  for (int row = 0; row < height; ++row) {
    png_write_row(png, pixels + static_cast<std::size_t>(row) * static_cast<std::size_t>(width));
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

// Fills picture as it goes, so a failure can leave it partly filled; ReadIndexedPng then drops it.
bool ReadPng(std::FILE* file, IndexedPicture& picture) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, IgnoreWarning);
  if (png == nullptr) {
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  // Other kinds are refused, not converted: the indices themselves are wanted, the buffer has one
  // byte a pixel, and the loop below reads each row once, which interlacing would not allow.
  const bool indexed8 = png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE &&
                        png_get_bit_depth(png, info) == 8 &&
                        png_get_interlace_type(png, info) == PNG_INTERLACE_NONE;
  if (!indexed8) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_colorp colours = nullptr;
  int count = 0;
  png_get_PLTE(png, info, &colours, &count);
  // The palette keeps the file's own length, which may be under 256.
  for (int i = 0; i < count; ++i) {
    picture.palette.push_back(Rgb{colours[i].red, colours[i].green, colours[i].blue});
  }
  picture.width = static_cast<int>(png_get_image_width(png, info));
  picture.height = static_cast<int>(png_get_image_height(png, info));
  // Sized before any libpng call that could jump, so no allocation is skipped over.
  picture.pixels.resize(static_cast<std::size_t>(picture.width) *
                        static_cast<std::size_t>(picture.height));
  for (int row = 0; row < picture.height; ++row) {
    png_read_row(png,
                 picture.pixels.data() +
                     static_cast<std::size_t>(row) * static_cast<std::size_t>(picture.width),
                 nullptr);
  }
  // Reads on to the end of the file's chunks, so a file cut off after its last row still fails.
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace

bool WriteIndexedPng(DescriptorWriter& out, std::span<const uint8_t> pixels, int width,
                     int height) {
  if (width <= 0 || height <= 0 ||
      pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    return false;
  }
  std::array<png_color, 256> palette{};
  const auto& vga = DefaultVgaPalette();
  for (std::size_t i = 0; i < palette.size(); ++i) {
    palette[i] = png_color{vga[i].r, vga[i].g, vga[i].b};
  }
  bool outOfMemory = false;
  const bool written = WritePng(out, pixels.data(), width, height, palette.data(), outOfMemory);
  if (outOfMemory) {
    throw std::bad_alloc();  // back from libpng's jump: a C++ frame may throw
  }
  return written && out.Flush();
}

bool WriteLayerPng(DescriptorWriter& out, std::span<const uint8_t> layer) {
  return WriteIndexedPng(out, layer, kLayerWidth, kLayerHeight);
}

bool WriteIndexedPng(const std::filesystem::path& path, std::span<const uint8_t> pixels, int width,
                     int height) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    return false;
  }
  DescriptorWriter out(fd);
  const bool written = WriteIndexedPng(out, pixels, width, height);
  // A failed close (NFS, a full disk) leaves a broken file.
  return ::close(fd) == 0 && written;
}

bool WriteLayerPng(const std::filesystem::path& path, std::span<const uint8_t> layer) {
  // A span of another size fails the size check there, before a file is created.
  return WriteIndexedPng(path, layer, kLayerWidth, kLayerHeight);
}

std::optional<IndexedPicture> ReadIndexedPng(const std::filesystem::path& path) {
  File file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    return std::nullopt;
  }
  IndexedPicture picture;
  if (!ReadPng(file.get(), picture)) {
    return std::nullopt;
  }
  return picture;
}

}  // namespace fex
