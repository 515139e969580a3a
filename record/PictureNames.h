#pragma once

#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>

namespace fex {

// A new file for a screenshot or a movie of the live window, named for the
// local time as fexos-YYYYMMDD-HHMMSS.EXT in dir, or -2, -3 and so on before
// the extension when that name is taken. The file is created (empty) so that
// no other run takes the name. Empty, with why, when none could be created.
std::filesystem::path ClaimPictureName(const std::filesystem::path& dir, const std::tm& local,
                                       std::string_view extension, std::string& why);

}  // namespace fex
