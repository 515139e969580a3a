#pragma once

#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>

namespace fex {

// A name for a screenshot or a movie of the live window, named for the local
// time as fexos-YYYYMMDD-HHMMSS.EXT in dir, or -2, -3 and so on before the
// extension when that name is taken. Nothing is made under it: the picture is
// written beside it and put there only if the name is still free. Empty, with
// why, when no name is free.
std::filesystem::path FreePictureName(const std::filesystem::path& dir, const std::tm& local,
                                      std::string_view extension, std::string& why);

}  // namespace fex
