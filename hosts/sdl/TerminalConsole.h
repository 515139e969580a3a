#pragma once

#include <cstdio>
#include <string_view>

#include "pc/Console.h"

namespace fex {

// The terminal fexos was started from. On a terminal it speaks ANSI control
// sequences (clear, cursor placement); when the output is not a terminal it
// writes plain lines and ignores the cursor.
class TerminalConsole : public Console {
 public:
  explicit TerminalConsole(std::FILE* out = stdout);
  void SelectTextMode() override;
  void SetColumns(int columns) override;
  void ClearScreen() override;
  void PlaceCursor(int row, int column) override;
  void PrintLine(std::string_view text) override;

 private:
  std::FILE* out_;
  bool terminal_;
};

}  // namespace fex
