#pragma once

// The emulated display's clock: 70 vertical retraces a second, the first one
// when the clock starts. The hosts with a real display pace the passes by it
// and wait for its retraces; a movie times its frames by it. Times are
// durations from any origin the host's own clock counts from.

#include <chrono>
#include <optional>

namespace fex {

class DisplayClock {
 public:
  using Time = std::chrono::nanoseconds;

  static constexpr int kRetracesPerSecond = 70;
  static constexpr Time kRetracePeriod{1'000'000'000 / kRetracesPerSecond};
  // A pass this many retraces late (the process was stopped, a hidden tab)
  // starts the pacing again rather than racing to catch up.
  static constexpr int kMaximumLag = 7;

  explicit DisplayClock(Time start) : start_(start) {}

  // When the pass that asks at `now` is to begin: a retrace after the pass
  // before, so a late pass is made up and a run averages 70 passes a second
  // whatever a pass costs. The first pass, and one far behind, begins at once.
  Time PassBegins(Time now);
  // When the n-th retrace from `now` begins (n <= 0: the one under way).
  Time RetraceBegins(Time now, int n) const;

 private:
  Time start_;
  std::optional<Time> lastPass_;
};

// When pass n of a run begins, in hundredths of a second rounded to the
// nearest: round(100 n / 70), which is never a half.
constexpr int PassStartHundredths(long n) {
  return static_cast<int>((200 * n + DisplayClock::kRetracesPerSecond) /
                          (2 * DisplayClock::kRetracesPerSecond));
}

}  // namespace fex
