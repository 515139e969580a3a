#pragma once

// Pictures of layers as 8-bit indexed PNG files carrying the default VGA
// palette, so that a pixel's value in the file is its palette index on the PC.
// fexos writes its screenshots with it, fexos-replay its pictures, and the
// tests read them back to compare what the desktop drew.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "pc/DescriptorWriter.h"
#include "pc/Palette.h"

namespace fex {

struct IndexedPicture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // row by row, one palette index a pixel
  std::vector<Rgb> palette;
};

// False when the file cannot be written or pixels is not width x height.
// Written to a writer, everything ends in it (flushed); to a path, the file
// is made there in one go (a replay's or a live run's files go through
// formats/FileReplace.h instead).
bool WriteIndexedPng(DescriptorWriter& out, std::span<const uint8_t> pixels, int width, int height);
bool WriteLayerPng(DescriptorWriter& out, std::span<const uint8_t> layer);
bool WriteIndexedPng(const std::filesystem::path& path, std::span<const uint8_t> pixels, int width,
                     int height);

// A 320 x 200 layer.
bool WriteLayerPng(const std::filesystem::path& path, std::span<const uint8_t> layer);

// Reads back an 8-bit indexed PNG; nothing when the file is missing, broken or
// of another kind.
std::optional<IndexedPicture> ReadIndexedPng(const std::filesystem::path& path);

}  // namespace fex
