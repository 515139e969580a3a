#pragma once

// The text files a replay writes; its pictures go through tools/png.

#include <filesystem>
#include <string>
#include <string_view>

#include "hosts/headless/RecordingConsole.h"

namespace fex {

// False when the file could not be written.
bool WriteTextFile(const std::filesystem::path& file, std::string_view text);

// The console's 25 rows, trailing spaces stripped, each ended by a line break.
std::string ConsoleText(const RecordingConsole& console);

}  // namespace fex
