#pragma once

// The pressed and released faces of the title buttons of window n, painted onto
// FRAME_LAYER and shown on the screen at once. A face lasts until the next
// composition repaints the frame.

#include <cstdint>

#include "tables/Desktop.h"

namespace fex {

void PaintMaxButtonDown(Desktop& desktop, int16_t window);
void PaintMaxButtonUp(Desktop& desktop, int16_t window);
void PaintMinButtonDown(Desktop& desktop, int16_t window);
void PaintMinButtonUp(Desktop& desktop, int16_t window);
void PaintRestoreButtonDown(Desktop& desktop, int16_t window);
void PaintRestoreButtonUp(Desktop& desktop, int16_t window);

}  // namespace fex
