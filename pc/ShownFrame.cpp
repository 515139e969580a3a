#include "pc/ShownFrame.h"

#include <algorithm>
#include <cstring>

namespace fex {

namespace {

bool RowsDiffer(const std::array<uint8_t, kLayerBytes>& a,
                const std::array<uint8_t, kLayerBytes>& b, int row) {
  const std::size_t offset = static_cast<std::size_t>(row) * kLayerWidth;
  return std::memcmp(a.data() + offset, b.data() + offset, kLayerWidth) != 0;
}

}  // namespace

bool ShownFrame::Update(std::span<const uint8_t, kLayerBytes> screen, const MouseDriver& mouse,
                        bool pointerDrawn) {
  if (pointerDrawn) {
    mouse.Composite(screen, next_);
  } else {
    std::copy(screen.begin(), screen.end(), next_.begin());
  }
  if (forgotten_) {
    forgotten_ = false;
    firstChanged_ = 0;
    lastChanged_ = kLayerHeight - 1;
  } else {
    int first = 0;
    while (first < kLayerHeight && !RowsDiffer(next_, shown_, first)) {
      ++first;
    }
    if (first == kLayerHeight) {
      return false;
    }
    int last = kLayerHeight - 1;
    while (!RowsDiffer(next_, shown_, last)) {
      --last;
    }
    firstChanged_ = first;
    lastChanged_ = last;
  }
  // A copy, not std::array::swap: GCC swaps the bytes one at a time, 40 times
  // slower, and next_ is written whole by the next Update anyway.
  std::memcpy(shown_.data(), next_.data(), kLayerBytes);
  return true;
}

}  // namespace fex
