#include "tools/replay/ReplayFiles.h"

#include <fstream>

namespace fex {

bool WriteTextFile(const std::filesystem::path& file, std::string_view text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.close();
  return static_cast<bool>(out);
}

std::string ConsoleText(const RecordingConsole& console) {
  std::string text;
  for (int row = 1; row <= RecordingConsole::kRows; ++row) {
    text += console.Row(row);
    text += '\n';
  }
  return text;
}

}  // namespace fex
