#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "pc/Console.h"

namespace fex {

// The terminal fexos was started from. On a terminal it speaks ANSI control
// sequences (clear, cursor placement) on the terminal's alternate screen, so
// that what the user had on the terminal is there again afterwards; when the
// output is not a terminal it writes plain lines and ignores the cursor.
class TerminalConsole : public Console {
 public:
  explicit TerminalConsole(std::FILE* out = stdout);
  ~TerminalConsole() override;
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  // Back to the user's own screen. True when the console was on the
  // alternate one, whose lines are then no longer to be seen.
  bool LeaveAlternateScreen();
  const std::string& LastLine() const { return lastLine_; }

  void SelectTextMode() override;
  void SetColumns(int columns) override;
  void ClearScreen() override;
  void PlaceCursor(int row, int column) override;
  void PrintLine(std::string_view text) override;

 private:
  std::FILE* out_;
  bool terminal_;
  bool alternate_ = false;
  std::string lastLine_;
};

}  // namespace fex
