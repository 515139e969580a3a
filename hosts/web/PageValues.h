#pragma once

// The numbers the page's commands carry come from a page (the element's
// attributes, its API): any double at all, NaN and infinities too. These
// turn one into the value the player may use, before any cast, or say it
// is none.

#include <cstdint>
#include <optional>

namespace fex {

// A seek's pass: a finite number, clamped to 0..passes (the session's), the
// fraction dropped.
std::optional<int64_t> PassFromPage(double value, int64_t passes);

// A speed: exactly 1, 2, 4, or 0 (as fast as it goes).
std::optional<int> SpeedFromPage(double value);

}  // namespace fex
