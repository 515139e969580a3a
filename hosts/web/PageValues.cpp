#include "hosts/web/PageValues.h"

#include <cmath>

namespace fex {

std::optional<int64_t> PassFromPage(double value, int64_t passes) {
  if (!std::isfinite(value) || passes < 0) {
    return std::nullopt;
  }
  // Compared as doubles, so that passes near int64_t's end (whose double may
  // round past it) are never cast back.
  if (value >= static_cast<double>(passes)) {
    return passes;
  }
  return value <= 0 ? 0 : static_cast<int64_t>(value);
}

std::optional<int> SpeedFromPage(double value) {
  for (const int speed : {1, 2, 4, 0}) {
    if (value == speed) {
      return speed;
    }
  }
  return std::nullopt;
}

}  // namespace fex
