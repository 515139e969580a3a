#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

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

  // A line written beside the console (on stderr) during the run: on the
  // alternate screen it goes with it, so the console keeps it to say again.
  void KeepAside(std::string_view line);
  // After leaving the alternate screen: the lines kept aside and, when the
  // run failed, the console's last line (its fatal message), in that order,
  // written to `to`. Without an alternate screen they are still to be seen,
  // and nothing is written.
  void SayAgain(std::FILE* to, bool failed);

  void SelectTextMode() override;
  void SetColumns(int columns) override;
  void ClearScreen() override;
  void PlaceCursor(int row, int column) override;
  void PrintLine(std::string_view text) override;

 private:
  std::FILE* out_;
  bool terminal_;
  bool alternate_ = false;
  bool wasAlternate_ = false;
  std::string lastLine_;
  std::vector<std::string> aside_;
};

}  // namespace fex
