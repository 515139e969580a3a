#pragma once

#include <string_view>

#include "hosts/headless/RecordingConsole.h"
#include "pc/Console.h"

namespace fex {

// The DOS text console as the page's element with id "console": 25 rows of
// 80 columns, kept by a recording console and copied to the page after each
// change. Selecting the text mode shows it in place of the canvas.
class WebConsole : public Console {
 public:
  void SelectTextMode() override;
  void SetColumns(int columns) override;
  void ClearScreen() override;
  void PlaceCursor(int row, int column) override;
  void PrintLine(std::string_view text) override;

 private:
  void ShowRows(bool textMode);
  RecordingConsole screen_;
};

}  // namespace fex
