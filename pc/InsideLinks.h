#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace fex {

// A path relative to the drive's folder (open as descriptor folder, found on
// the host at folderPath, absolute) with each symbolic link on it replaced by
// what it points to, relative to the folder: a relative link as the kernel
// reads it, an absolute one when it names a place inside folderPath by its
// full host path (a link made with `ln -s "$PWD/..."`). Nothing when a link
// leads outside the folder, or after 40 links (a loop). The names are only
// looked at, never opened: the caller opens the path beneath the folder, which
// refuses it if a link changed in between.
std::optional<std::string> LinksResolvedInside(int folder, const std::filesystem::path& folderPath,
                                               std::string_view path);

}  // namespace fex
