#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "hosts/sdl/PictureLayout.h"
#include "pc/LayerGeometry.h"

namespace fex {

// Draws the shown 320 x 200 picture (palette indices) into a 32-bit pixel area
// at its PictureRect: each screen pixel an n x n block (nearest neighbour by
// the whole scale n); with the 4:3 aspect, the remaining vertical stretch of
// 1.2 is filtered linearly between neighbouring rows, so only the rows where
// two screen rows meet are mixed ("sharp" scaling: no blur inside a pixel).
class PictureScaler {
 public:
  // Rebuilds the row table; allocates, so only on a change of layout.
  void SetLayout(const PictureRect& rect, bool aspect);
  const PictureRect& Layout() const { return rect_; }

  // Which screen rows an area row shows: `weight` 256ths of `below`, the rest
  // of `above` (weight 0: `above` alone).
  struct RowSource {
    int16_t above = 0;
    int16_t below = 0;
    int16_t weight = 0;
  };
  const std::vector<RowSource>& Rows() const { return rows_; }

  // The area rows [first, first + count) drawn by Draw.
  struct AreaRows {
    int first = 0;
    int count = 0;
  };

  // Draws the area rows that show screen rows firstRow to lastRow. `palette`
  // holds the area's pixel value for each index, 8 bits a channel; the area is
  // areaWidth x areaHeight pixels, pitch bytes a row. Parts of the picture
  // outside the area are cut off.
  AreaRows Draw(std::span<const uint8_t, kLayerBytes> picture,
                const std::array<uint32_t, 256>& palette, uint32_t* area, int pitch, int areaWidth,
                int areaHeight, int firstRow, int lastRow) const;

 private:
  PictureRect rect_;
  std::vector<RowSource> rows_;
};

}  // namespace fex
