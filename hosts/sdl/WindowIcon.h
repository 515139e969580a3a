#pragma once

#include <array>
#include <cstdint>

namespace fex {

// The window's icon: a corner of the desktop as the shell draws it, in palette
// indices, row by row. The table is made at build time by fexos-icon.
inline constexpr int kWindowIconSize = 48;
extern const std::array<uint8_t, kWindowIconSize * kWindowIconSize> kWindowIcon;

}  // namespace fex
