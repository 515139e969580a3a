#include "pc/ShownFrame.h"

#include <cstring>

namespace fex {

bool ShownFrame::Update(std::span<const uint8_t, kLayerBytes> screen, const MouseDriver& mouse,
                        bool pointerDrawn) {
  // Only the rows under the pointer are composed; every other row of the
  // picture is the screen's own, compared and copied straight from it, so a
  // pass where nothing changed reads the two pictures once and writes nothing.
  const MouseDriver::Rows band = pointerDrawn ? mouse.PointerRows() : MouseDriver::Rows{0, -1};
  if (band.first <= band.last) {
    const std::size_t from = static_cast<std::size_t>(band.first) * kLayerWidth;
    const std::size_t to = static_cast<std::size_t>(band.last + 1) * kLayerWidth;
    std::memcpy(next_.data() + from, screen.data() + from, to - from);
    mouse.DrawOver(next_);
  }
  const auto rowOf = [&](int row) {
    const std::size_t offset = static_cast<std::size_t>(row) * kLayerWidth;
    return (row >= band.first && row <= band.last ? next_.data() : screen.data()) + offset;
  };
  const auto differs = [&](int row) {
    return std::memcmp(rowOf(row), shown_.data() + static_cast<std::size_t>(row) * kLayerWidth,
                       kLayerWidth) != 0;
  };

  int first = 0;
  int last = kLayerHeight - 1;
  if (forgotten_) {
    forgotten_ = false;
  } else {
    while (first < kLayerHeight && !differs(first)) {
      ++first;
    }
    if (first == kLayerHeight) {
      return false;
    }
    while (!differs(last)) {
      --last;
    }
  }
  for (int row = first; row <= last; ++row) {
    std::memcpy(shown_.data() + static_cast<std::size_t>(row) * kLayerWidth, rowOf(row),
                kLayerWidth);
  }
  firstChanged_ = first;
  lastChanged_ = last;
  return true;
}

}  // namespace fex
