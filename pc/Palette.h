#pragma once

#include <array>
#include <cstdint>

namespace fex {

struct Rgb {
  uint8_t r, g, b;
};

// The VGA's default 256-colour palette after a mode 13h set, scaled from the
// DAC's 6 bits to 8.
const std::array<Rgb, 256>& DefaultVgaPalette();

}  // namespace fex
