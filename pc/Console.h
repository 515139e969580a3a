#pragma once

#include <string_view>

namespace fex {

// The DOS text console the shell was started from: what start-up prints its
// lines on and what shutdown returns to. Rows and columns count from 1.
class Console {
 public:
  virtual ~Console() = default;
  // Selecting the text mode clears the screen and homes the cursor.
  virtual void SelectTextMode() = 0;
  virtual void SetColumns(int columns) = 0;
  virtual void ClearScreen() = 0;
  virtual void PlaceCursor(int row, int column) = 0;
  // Prints the text where the cursor stands, then a line break.
  virtual void PrintLine(std::string_view text) = 0;
};

}  // namespace fex
