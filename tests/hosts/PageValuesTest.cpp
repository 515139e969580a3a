/*
 * Checks how a page's doubles become a pass or a speed: a finite pass is truncated and clamped, a
 * speed must match exactly, and NaN or an infinity gives nullopt for both.
 */
#include "hosts/web/PageValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace fex {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(PageValues, APassIsFiniteAndClampedToTheSession) {
  struct Case {
    double value;
    int64_t passes;
    std::optional<int64_t> pass;
  };
  // Clamping has to come before the cast, since converting 1e300 to int64_t is undefined. The
  // int64_t maximum itself rounds up to 2^63 as a double, which no longer fits.
  for (const Case& c : {
           Case{0, 100, 0},
           Case{42.9, 100, 42},
           Case{100, 100, 100},
           Case{101, 100, 100},
           Case{1e300, 100, 100},
           Case{-0.5, 100, 0},
           Case{-1e300, 100, 0},
           Case{std::numeric_limits<double>::max(), 9'000'000'000'000'000'000,
                9'000'000'000'000'000'000},
           Case{1e300, std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::max()},
           Case{5, 0, 0},
           Case{kNaN, 100, std::nullopt},
           Case{kInfinity, 100, std::nullopt},
           Case{-kInfinity, 100, std::nullopt},
       }) {
    EXPECT_EQ(PassFromPage(c.value, c.passes), c.pass) << c.value << " of " << c.passes;
  }
}

TEST(PageValues, ASpeedIsOneOfThePlayers) {
  // -0.0 compares equal to 0.0, so it gives speed 0.
  for (const double speed : {1.0, 2.0, 4.0, 0.0, -0.0}) {
    EXPECT_EQ(SpeedFromPage(speed), static_cast<int>(speed)) << speed;
  }
  // 1.5 must not be truncated to 1.
  for (const double other : {3.0, 8.0, 1.5, -1.0, 1e300, kNaN, kInfinity, -kInfinity}) {
    EXPECT_EQ(SpeedFromPage(other), std::nullopt) << other;
  }
}

}  // namespace
}  // namespace fex
