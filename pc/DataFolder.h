#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace fex {

// The host folder that stands for drive D:, found from the running executable's
// own location (<exe>/../share/fexos/drive-d), the same in the build tree and
// after install; never from the working directory, the environment or a setting.
// selfLink is the link that names the executable. Nothing when it cannot be
// read (no /proc): the folder cannot be found then, and no other is taken.
std::optional<std::filesystem::path> ShippedDriveD(
    const std::filesystem::path& selfLink = "/proc/self/exe");

// Why ShippedDriveD found nothing, for the line a program ends with.
inline constexpr std::string_view kNoShippedDriveD =
    "cannot find drive D: beside the program: /proc/self/exe, which names it, cannot be read "
    "(is /proc mounted?)";

}  // namespace fex
