#pragma once

#include <cstdint>

namespace fex {

// The system's yes-or-no values, as the kit answers and the tables keep them.
inline constexpr int16_t YES = -1;
inline constexpr int16_t NO = 0;

}  // namespace fex
