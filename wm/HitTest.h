#pragma once

// Which part of the front window's decoration lies under a point, and the
// pointer shape each part shows. The regions follow the painted frame: the
// sides and bands of the four-pixel border, corner zones that end at the
// resize marks, the title area, the two title buttons and the content area.

#include <cstdint>

namespace fex {

// The HitRegion of (x, y) for the content rectangle x1..x2, y1..y2. Twelve tests
// in a fixed order; where regions overlap, the later test wins. HIT_NONE when
// none holds.
int16_t HitRegionAt(int16_t x, int16_t y, int16_t x1, int16_t x2, int16_t y1, int16_t y2);

// The PointerShapes slot shown over the region.
int16_t PointerSlotOfRegion(int16_t region);

}  // namespace fex
