#pragma once

#include <cstdint>

namespace fex {

// The seconds since midnight by the local time of day, as the PC's clock
// counts them: what a host with a clock of its own gives the shell.
int32_t LocalSecondsSinceMidnight();

}  // namespace fex
