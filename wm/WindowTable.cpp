/*
 * Fills window records and derives the rectangle on display from the normal one, which stays
 * untouched while a window is maximized.
 */
#include "wm/WindowTable.h"

namespace fex {

int16_t CreateWindow(Tables& tables, int16_t number, std::string_view name, std::string_view title,
                     int16_t maximized, int16_t argValue, int16_t x1, int16_t y1, int16_t x2,
                     int16_t y2) {
  if (number < 1 || number > MAX_WINDOWS) {
    return NO;
  }
  WindowRecord& window = tables.WindowTable[number];
  window.Name = name;
  window.Title = title;
  window.Layer = LayerOfWindow(number);
  window.Maximized = maximized;
  window.ArgValue = argValue;
  WindowRect& rect = window.NormalRect;
  rect.X1 = x1;
  rect.X2 = x2;
  rect.Y1 = y1;
  rect.Y2 = y2;
  // Both edges belong to the window, hence the 1: from 50 to 200 is 151 columns.
  rect.Width = static_cast<int16_t>(x2 - x1 + 1);
  rect.Height = static_cast<int16_t>(y2 - y1 + 1);
  // Comes last because the copy takes Width and Height too.
  SyncDisplayedRect(tables, number);
  return YES;
}

void SyncDisplayedRect(Tables& tables, int16_t number) {
  WindowRecord& window = tables.WindowTable[number];
  window.DisplayedRect = window.NormalRect;
}

}  // namespace fex
