#include "pc/DisplayClock.h"

#include <gtest/gtest.h>

namespace fex {
namespace {

using Time = DisplayClock::Time;
constexpr Time kPeriod = DisplayClock::kRetracePeriod;
constexpr Time kStart{5'000'000'000};

TEST(DisplayClock, PacesEachPassARetraceAfterTheOneBefore) {
  DisplayClock clock(kStart);
  // The first pass begins when it asks.
  EXPECT_EQ(clock.PassBegins(kStart + Time{3}), kStart + Time{3});
  // A quick pass waits for the next retrace; a late one is made up, not moved.
  EXPECT_EQ(clock.PassBegins(kStart + Time{4}), kStart + Time{3} + kPeriod);
  EXPECT_EQ(clock.PassBegins(kStart + 5 * kPeriod), kStart + Time{3} + 2 * kPeriod);
  // Seven retraces behind is still made up; more starts the pacing again.
  DisplayClock late(kStart);
  late.PassBegins(kStart);
  EXPECT_EQ(late.PassBegins(kStart + 7 * kPeriod), kStart + kPeriod);
  EXPECT_EQ(late.PassBegins(kStart + kPeriod + 7 * kPeriod + Time{1}),
            kStart + kPeriod + 7 * kPeriod + Time{1});
}

TEST(DisplayClock, RetracesBeginOnAGridFromTheStart) {
  const DisplayClock clock(kStart);
  struct Case {
    Time now;
    int n;
    Time begins;
  };
  for (const Case& c : {
           Case{kStart, 1, kStart + kPeriod},
           Case{kStart + Time{1}, 1, kStart + kPeriod},
           Case{kStart + kPeriod, 1, kStart + 2 * kPeriod},
           Case{kStart + kPeriod - Time{1}, 3, kStart + 3 * kPeriod},
           Case{kStart + 2 * kPeriod + Time{1}, 0, kStart + 2 * kPeriod},
           Case{kStart + 2 * kPeriod + Time{1}, -4, kStart + 2 * kPeriod},
       }) {
    EXPECT_EQ(clock.RetraceBegins(c.now, c.n), c.begins)
        << (c.now - kStart).count() << " ns in, n " << c.n;
  }
}

}  // namespace
}  // namespace fex
