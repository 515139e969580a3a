#pragma once

#include <string>
#include <string_view>

namespace fex {

// How many more file descriptors the process could open now, counted up to
// upTo: fewer than asked means the limit (ulimit -n) is in the way.
int FreeDescriptors(int upTo);

// "too few file descriptors to WHAT (ulimit -n is N)": what a message says
// where an open failed for want of one, rather than a missing file or display.
std::string TooFewDescriptors(std::string_view what);

}  // namespace fex
