#pragma once

#include <array>
#include <string>
#include <string_view>

#include "pc/Console.h"

namespace fex {

// A text console that records what reaches an 80 x 25 screen, for tests and
// for fexos-replay.
class RecordingConsole : public Console {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;

  RecordingConsole();
  void SelectTextMode() override;
  void SetColumns(int columns) override;
  void ClearScreen() override;
  void PlaceCursor(int row, int column) override;
  void PrintLine(std::string_view text) override;

  // Row r (1 to 25) with its trailing spaces stripped.
  std::string Row(int row) const;
  int CursorRow() const { return row_; }
  int CursorColumn() const { return column_; }
  int TextModeSelections() const { return textModeSelections_; }

 private:
  void Scroll();
  std::array<std::string, kRows> rows_;
  int row_ = 1;
  int column_ = 1;
  int textModeSelections_ = 0;
};

}  // namespace fex
