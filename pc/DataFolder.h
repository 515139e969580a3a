#pragma once

#include <filesystem>

namespace fex {

// The host folder that stands for drive D:, found from the running executable's
// own location (<exe>/../share/fexos/drive-d), the same in the build tree and
// after install; never from the working directory, the environment or a setting.
std::filesystem::path ShippedDriveD();

}  // namespace fex
