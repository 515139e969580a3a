#pragma once

// Pictures with transparency as 8-bit RGBA PNG files: the icon theme's sizes
// of the icon, whose margins show whatever lies beneath.

#include <cstdint>
#include <filesystem>
#include <span>

namespace fex {

// pixels holds width x height pixels row by row, four bytes each (red, green,
// blue, alpha). False when the file cannot be written or pixels is not that size.
bool WriteRgbaPng(const std::filesystem::path& path, std::span<const uint8_t> pixels, int width,
                  int height);

}  // namespace fex
