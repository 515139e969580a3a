#include "pc/DataFolder.h"

#include <system_error>

namespace fex {

std::optional<std::filesystem::path> ShippedDriveD(const std::filesystem::path& selfLink) {
  // /proc/self/exe names the executable itself, whatever the working directory
  // or the name it was started by. Without it the folder is unknown: a path
  // made from nothing would be taken from the working directory.
  std::error_code error;
  const std::filesystem::path executable = std::filesystem::read_symlink(selfLink, error);
  if (error || !executable.is_absolute()) {
    return std::nullopt;
  }
  const std::filesystem::path folder =
      executable.parent_path() / ".." / "share" / "fexos" / "drive-d";
  // A missing folder is not an error here: opening the pointer files reports it.
  std::filesystem::path resolved = std::filesystem::weakly_canonical(folder, error);
  return error ? folder.lexically_normal() : resolved;
}

}  // namespace fex
