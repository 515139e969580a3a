/*
 * Writes a replay's text by way of a temporary file and flattens the recorded console into lines.
 */
#include "tools/replay/ReplayFiles.h"

#include <fstream>

#include "formats/FileReplace.h"

namespace fex {

std::string WriteTextFile(const std::filesystem::path& file, std::string_view text) {
  return WriteBeside(file, true, [text](const std::filesystem::path& temporary) {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing flushes the buffer, so a write that fails only then still shows in the state
    // returned.
    out.close();
    return static_cast<bool>(out);
  });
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
