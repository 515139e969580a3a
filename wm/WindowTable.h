#pragma once

#include <cstdint>
#include <string_view>

#include "pc/YesNo.h"
#include "tables/Tables.h"

namespace fex {

// Fills window record `number`: -1 when filled, 0 when number lies outside 1 to
// 30 (nothing is written). The corners come as x1, y1, x2, y2; no check is made
// that they are in order or on the screen.
int16_t CreateWindow(Tables& tables, int16_t number, std::string_view name, std::string_view title,
                     int16_t maximized, int16_t argValue, int16_t x1, int16_t y1, int16_t x2,
                     int16_t y2);

// Copies the window's NormalRect into its DisplayedRect: every change of a
// window's rectangle goes through here.
void SyncDisplayedRect(Tables& tables, int16_t number);

}  // namespace fex
