#include "pc/DataFolder.h"

#include <system_error>

namespace fex {

std::filesystem::path ShippedDriveD() {
  // /proc/self/exe names the executable itself, whatever the working directory
  // or the name it was started by.
  std::error_code error;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  const std::filesystem::path folder =
      executable.parent_path() / ".." / "share" / "fexos" / "drive-d";
  // A missing folder is not an error here: opening the pointer files reports it.
  std::filesystem::path resolved = std::filesystem::weakly_canonical(folder, error);
  return error ? folder.lexically_normal() : resolved;
}

}  // namespace fex
