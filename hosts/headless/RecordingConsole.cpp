/*
 * Keeps a text screen as 25 strings of exactly 80 characters, written at a cursor counted from 1,
 * so that the text can be read back row by row.
 */
#include "hosts/headless/RecordingConsole.h"

#include <algorithm>

namespace fex {

RecordingConsole::RecordingConsole() {
  ClearScreen();
}

void RecordingConsole::SelectTextMode() {
  ++textModeSelections_;
  ClearScreen();
}

// The grid is always 80 columns wide; the shell only ever asks for 80.
void RecordingConsole::SetColumns(int /*columns*/) {}

void RecordingConsole::ClearScreen() {
  rows_.fill(std::string(kColumns, ' '));
  row_ = 1;
  column_ = 1;
}

void RecordingConsole::PlaceCursor(int row, int column) {
  row_ = std::clamp(row, 1, kRows);
  column_ = std::clamp(column, 1, kColumns);
}

void RecordingConsole::PrintLine(std::string_view text) {
  // Text past column 80 is cut, not wrapped.
  const std::size_t room = static_cast<std::size_t>(kColumns - column_ + 1);
  const std::string_view shown = text.substr(0, std::min(room, text.size()));
  // Overwrites as many characters as it inserts, so the row stays 80 wide.
  rows_[row_ - 1].replace(static_cast<std::size_t>(column_ - 1), shown.size(), shown);
  column_ = 1;
  if (row_ == kRows) {
    Scroll();
  } else {
    ++row_;
  }
}

std::string RecordingConsole::Row(int row) const {
  if (row < 1 || row > kRows) {
    return {};
  }
  const std::string& text = rows_[row - 1];
  // On a blank row npos + 1 wraps to 0, which gives an empty string.
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

void RecordingConsole::Scroll() {
  std::move(rows_.begin() + 1, rows_.end(), rows_.begin());
  // The last string was moved from and must be 80 wide again for PrintLine.
  rows_.back() = std::string(kColumns, ' ');
}

}  // namespace fex
