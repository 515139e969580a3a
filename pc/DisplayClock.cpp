#include "pc/DisplayClock.h"

#include <algorithm>

namespace fex {

DisplayClock::Time DisplayClock::PassBegins(Time now) {
  if (!lastPass_ || now - *lastPass_ > kRetracePeriod * kMaximumLag) {
    lastPass_ = now;
  } else {
    *lastPass_ += kRetracePeriod;
  }
  return *lastPass_;
}

DisplayClock::Time DisplayClock::RetraceBegins(Time now, int n) const {
  // Retraces begin on a grid from the clock's start.
  const auto begun = (now - start_) / kRetracePeriod;
  return start_ + kRetracePeriod * (begun + std::max(n, 0));
}

}  // namespace fex
