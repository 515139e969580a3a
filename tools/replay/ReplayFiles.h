#pragma once

// The files a replay reads and writes; its pictures go through formats/.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "hosts/headless/RecordingConsole.h"
#include "script/ScriptFile.h"

namespace fex {

// Writes text into a new file beside file, which then replaces it
// (formats/FileReplace.h). Empty, or why it could not be written.
std::string WriteTextFile(const std::filesystem::path& file, std::string_view text);

// The console's 25 rows, trailing spaces stripped, each ended by a line break.
std::string ConsoleText(const RecordingConsole& console);

}  // namespace fex
