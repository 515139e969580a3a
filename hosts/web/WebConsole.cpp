#include "hosts/web/WebConsole.h"

#include <emscripten.h>

#include <string>

namespace fex {
namespace {

// The rows' text, one line each, into the row elements of the console that
// the module's page or element handed it; in text mode the console is shown
// in place of the canvas.
// clang-format off
EM_JS(void, ShowConsoleRows, (const char* text, bool textMode), {
  const element = Module.fexHost.console;
  const rows = UTF8ToString(text).split('\n');
  while (element.children.length < rows.length) {
    element.appendChild(element.ownerDocument.createElement('div'));
  }
  rows.forEach((row, i) => { element.children[i].textContent = row; });
  if (textMode) Module.fexHost.showMode('text');
});
// clang-format on

}  // namespace

void WebConsole::SelectTextMode() {
  screen_.SelectTextMode();
  ShowRows(true);
}

void WebConsole::SetColumns(int columns) {
  screen_.SetColumns(columns);
}

void WebConsole::ClearScreen() {
  screen_.ClearScreen();
  ShowRows(false);
}

void WebConsole::PlaceCursor(int row, int column) {
  screen_.PlaceCursor(row, column);
}

void WebConsole::PrintLine(std::string_view text) {
  screen_.PrintLine(text);
  ShowRows(false);
}

void WebConsole::ShowRows(bool textMode) {
  // Each row padded to the full 80 columns, as the text screen holds it.
  std::string text;
  for (int row = 1; row <= RecordingConsole::kRows; ++row) {
    std::string line = screen_.Row(row);
    line.resize(RecordingConsole::kColumns, ' ');
    text += line;
    text += row < RecordingConsole::kRows ? "\n" : "";
  }
  ShowConsoleRows(text.c_str(), textMode);
}

}  // namespace fex
