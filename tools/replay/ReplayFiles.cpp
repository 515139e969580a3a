/*
 * Builds a replay's text and picture files by handing WriteBeside a callback that writes the
 * content, and passes its reason for a failure back as a string, empty on success.
 */
#include "tools/replay/ReplayFiles.h"

#include "formats/FileReplace.h"
#include "formats/IndexedPng.h"

namespace fex {

std::string WriteTextFile(const OutputFolder& outputs, const std::filesystem::path& name,
                          std::string_view text) {
  return WriteBeside(outputs, name, true,
                     [text](DescriptorWriter& out) { return out.Write(text); });
}

std::string WritePicture(const OutputFolder& outputs, const std::filesystem::path& name,
                         std::span<const uint8_t> layer) {
  return WriteBeside(outputs, name, true,
                     [layer](DescriptorWriter& out) { return WriteLayerPng(out, layer); });
}

std::string WriteTextFile(const std::filesystem::path& file, std::string_view text) {
  return WriteTextFile(OutputFolder::Anywhere(), file, text);
}

std::string OutputRefused(const OutputFolder& outputs, const ReplayCommand& command) {
  // These are the verbs whose text is a file name; a verb left to the default passes this check,
  // so a new one that writes needs a case here.
  switch (command.verb) {
    case ReplayVerb::Shot:
    case ReplayVerb::Layer:
    case ReplayVerb::State:
    case ReplayVerb::Console:
    case ReplayVerb::Movie:
      return outputs.Refuses(command.text);
    default:
      return {};
  }
}

std::string ConsoleText(const RecordingConsole& console) {
  std::string text;
  // Rows count from 1, and a blank row still adds its line break, so the line count stays kRows.
  for (int row = 1; row <= RecordingConsole::kRows; ++row) {
    text += console.Row(row);
    text += '\n';
  }
  return text;
}

}  // namespace fex
