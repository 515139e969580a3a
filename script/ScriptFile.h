#pragma once

#include <filesystem>
#include <string>

namespace fex {

// Reads a script whole, for fexos-replay and fexos --play: a regular file, or
// a pipe (a shell's <(...)). Empty when it was read; otherwise why not, as
// "cannot read SCRIPT: <why>" says it.
std::string ReadScriptFile(const std::filesystem::path& file, std::string& text);

}  // namespace fex
