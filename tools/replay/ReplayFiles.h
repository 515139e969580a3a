#pragma once

// The files a replay reads and writes; its pictures go through formats/.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "formats/OutputFolder.h"
#include "hosts/headless/RecordingConsole.h"
#include "script/ReplayScript.h"
#include "script/ScriptFile.h"

namespace fex {

// Writes text, or a 320 x 200 layer as an indexed PNG, into a new file beside
// name, which then replaces it (formats/FileReplace.h). Empty, or why it
// could not be written.
std::string WriteTextFile(const OutputFolder& outputs, const std::filesystem::path& name,
                          std::string_view text);
std::string WritePicture(const OutputFolder& outputs, const std::filesystem::path& name,
                         std::span<const uint8_t> layer);
// The same for a name of the user's own, from the working directory.
std::string WriteTextFile(const std::filesystem::path& file, std::string_view text);

// Why a command may not write the file it names in outputs, before anything
// runs: empty when it may (or it writes nothing).
std::string OutputRefused(const OutputFolder& outputs, const ReplayCommand& command);

// The console's 25 rows, trailing spaces stripped, each ended by a line break.
std::string ConsoleText(const RecordingConsole& console);

}  // namespace fex
