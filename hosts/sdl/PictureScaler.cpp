/*
 * Turns palette indices into scaled 32-bit pixels in two stages. SetLayout works out, for each
 * area row, which one or two screen rows it shows and how they mix. Draw then finds the table rows
 * touched by a range of screen rows and paints only those, cut to the area. Until a layout is set
 * the table is empty and Draw paints nothing.
 */
#include "hosts/sdl/PictureScaler.h"

#include <algorithm>
#include <cstring>

namespace fex {

namespace {

constexpr int kWeightOne = 256;

// Each byte is mixed by itself, so the order of the channels does not matter. The added half
// rounds to nearest: 0 and 255 at weight 192 give 49088 / 256 = 191.
uint32_t Mix(uint32_t above, uint32_t below, int weight) {
  uint32_t mixed = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const int a = static_cast<int>((above >> shift) & 0xFF);
    const int b = static_cast<int>((below >> shift) & 0xFF);
    const int c = (a * (kWeightOne - weight) + b * weight + kWeightOne / 2) / kWeightOne;
    mixed |= static_cast<uint32_t>(c) << shift;
  }
  return mixed;
}

}  // namespace

void PictureScaler::SetLayout(const PictureRect& rect, bool aspect) {
  rect_ = rect;
  rows_.assign(static_cast<std::size_t>(std::max(rect.height, 0)), {});
  const int n = rect.scale;
  const int scaledRows = kLayerHeight * n;
  for (int row = 0; row < rect.height; ++row) {
    RowSource& source = rows_[static_cast<std::size_t>(row)];
    if (!aspect) {
      source.above = source.below = static_cast<int16_t>(row / n);
      continue;
    }
    // The centre of the area row, in rows of the picture scaled by n.
    const double centre = (row + 0.5) * scaledRows / rect.height - 0.5;
    // In 4:3 at scale 1, area row 0 has its centre at -0.08 and is held at 0; row 1 has 0.75, so
    // it mixes screen rows 0 and 1 with weight 192.
    const double clamped = std::clamp(centre, 0.0, static_cast<double>(scaledRows - 1));
    const int upper = static_cast<int>(clamped);
    const int lower = std::min(upper + 1, scaledRows - 1);
    source.above = static_cast<int16_t>(upper / n);
    source.below = static_cast<int16_t>(lower / n);
    source.weight = source.above == source.below
                        ? 0
                        : static_cast<int16_t>((clamped - upper) * kWeightOne + 0.5);
    // A weight rounded to 0 or 256 needs one screen row only; naming it twice keeps Draw from
    // repainting for a change in the other.
    if (source.weight == 0) {
      source.below = source.above;
    } else if (source.weight == kWeightOne) {
      source.above = source.below;
      source.weight = 0;
    }
  }
}

PictureScaler::AreaRows PictureScaler::Draw(std::span<const uint8_t, kLayerBytes> picture,
                                            const std::array<uint32_t, 256>& palette,
                                            uint32_t* area, int pitch, int areaWidth,
                                            int areaHeight, int firstRow, int lastRow) const {
  // The area rows that show the screen rows asked for; the table is in order.
  int first = 0;
  const int height = static_cast<int>(rows_.size());
  while (first < height && rows_[static_cast<std::size_t>(first)].below < firstRow) {
    ++first;
  }
  int last = first - 1;
  while (last + 1 < height && rows_[static_cast<std::size_t>(last + 1)].above <= lastRow) {
    ++last;
  }
  // A picture larger than the area starts at a negative offset: 200 rows in 180 give y = -10, so
  // rows 10 to 189 are left.
  first = std::max(first, -rect_.y);
  last = std::min(last, areaHeight - 1 - rect_.y);
  if (first > last) {
    return {};
  }

  const int n = rect_.scale;
  const int left = std::max(0, -rect_.x);
  const int right = std::min(rect_.width, areaWidth - rect_.x);  // one past the last column
  std::array<uint32_t, kLayerWidth> line{};
  const RowSource* previous = nullptr;
  const uint32_t* previousRow = nullptr;
  for (int row = first; row <= last; ++row) {
    const RowSource& source = rows_[static_cast<std::size_t>(row)];
    auto* out = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(area) +
                                            static_cast<std::ptrdiff_t>(rect_.y + row) * pitch) +
                rect_.x;
    // Equal rows are neighbours in the table, so a finished row is copied: without the aspect,
    // scale 3 draws one and copies two.
    if (previous != nullptr && previous->above == source.above && previous->below == source.below &&
        previous->weight == source.weight) {
      std::memcpy(out + left, previousRow + left, sizeof(uint32_t) * (right - left));
      continue;
    }
    const uint8_t* above = picture.data() + source.above * kLayerWidth;
    const uint8_t* below = picture.data() + source.below * kLayerWidth;
    for (int x = 0; x < kLayerWidth; ++x) {
      line[static_cast<std::size_t>(x)] =
          source.weight == 0 ? palette[above[x]]
                             : Mix(palette[above[x]], palette[below[x]], source.weight);
    }
    // Only an uncut row shows each block in full; a cut one may start or end inside a block.
    if (left == 0 && right == rect_.width) {
      uint32_t* to = out;
      for (const uint32_t value : line) {
        to = std::fill_n(to, n, value);
      }
    } else {
      for (int column = left; column < right; ++column) {
        out[column] = line[static_cast<std::size_t>(column / n)];
      }
    }
    previous = &source;
    previousRow = out;
  }
  return {rect_.y + first, last - first + 1};
}

}  // namespace fex
