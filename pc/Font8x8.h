#pragma once

#include <array>
#include <cstdint>

namespace fex {

// The 8 x 8 font of code page 437, one byte a row, most significant bit leftmost.
// Taken at build time from the 8 x 8 table of a VGA BIOS ROM image.
const std::array<std::array<uint8_t, 8>, 256>& Font8x8();

}  // namespace fex
