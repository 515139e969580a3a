#include "hosts/sdl/TerminalConsole.h"

#include <unistd.h>

namespace fex {

// On a terminal the text screen is the terminal itself, driven with ANSI
// sequences; into a pipe or a file only the lines make sense.
TerminalConsole::TerminalConsole(std::FILE* out) : out_(out), terminal_(isatty(fileno(out)) == 1) {}

TerminalConsole::~TerminalConsole() {
  LeaveAlternateScreen();
}

// The first text mode moves to the alternate screen; the user's screen, with
// its history, waits underneath until the run ends.
void TerminalConsole::SelectTextMode() {
  if (terminal_ && !alternate_) {
    std::fputs("\x1b[?1049h", out_);
    alternate_ = true;
    wasAlternate_ = true;
  }
  ClearScreen();
}

bool TerminalConsole::LeaveAlternateScreen() {
  if (!alternate_) {
    return false;
  }
  std::fputs("\x1b[?1049l", out_);
  std::fflush(out_);
  alternate_ = false;
  return true;
}

void TerminalConsole::KeepAside(std::string_view line) {
  aside_.emplace_back(line);
}

void TerminalConsole::SayAgain(std::FILE* to, bool failed) {
  if (!wasAlternate_ || alternate_) {
    return;
  }
  for (const std::string& line : aside_) {
    std::fprintf(to, "%s\n", line.c_str());
  }
  if (failed && !lastLine_.empty()) {
    std::fprintf(to, "%s\n", lastLine_.c_str());
  }
  std::fflush(to);
}

// The user's terminal keeps the width it has.
void TerminalConsole::SetColumns(int /*columns*/) {}

void TerminalConsole::ClearScreen() {
  if (terminal_) {
    std::fputs("\x1b[2J\x1b[H", out_);
    std::fflush(out_);
  }
}

void TerminalConsole::PlaceCursor(int row, int column) {
  if (terminal_) {
    std::fprintf(out_, "\x1b[%d;%dH", row, column);
    std::fflush(out_);
  }
}

void TerminalConsole::PrintLine(std::string_view text) {
  lastLine_.assign(text);
  std::fwrite(text.data(), 1, text.size(), out_);
  std::fputc('\n', out_);
  std::fflush(out_);
}

}  // namespace fex
