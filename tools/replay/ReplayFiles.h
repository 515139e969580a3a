#pragma once

// The files a replay reads and writes; its pictures go through formats/.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "hosts/headless/RecordingConsole.h"

namespace fex {

// Scripts are read whole; a longer one is refused rather than read into
// memory without bound (the longest useful scripts are far shorter).
inline constexpr std::uintmax_t kMaxScriptBytes = 64u << 20;

// Reads a script: a regular file, or a pipe (a shell's <(...)). Empty when it
// was read; otherwise why not, as "cannot read SCRIPT: <why>" says it.
std::string ReadScriptFile(const std::filesystem::path& file, std::string& text);

// A new, empty file of our own beside file, on the same file system, for a
// rename to put in its place; empty when none could be made.
std::filesystem::path NewFileBeside(const std::filesystem::path& file);

// Writes the file through write, given a new file beside it, which then
// replaces it: a write that fails (a full disk) leaves the old file whole and
// no new one. False when the file could not be written.
bool ReplaceFile(const std::filesystem::path& file,
                 const std::function<bool(const std::filesystem::path&)>& write);

// False when the file could not be written.
bool WriteTextFile(const std::filesystem::path& file, std::string_view text);

// The console's 25 rows, trailing spaces stripped, each ended by a line break.
std::string ConsoleText(const RecordingConsole& console);

}  // namespace fex
