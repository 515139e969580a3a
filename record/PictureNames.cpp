#include "record/PictureNames.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace fex {

namespace {

// Beyond this many in one second, something else is wrong.
constexpr int kMostPerSecond = 1000;

}  // namespace

std::filesystem::path FreePictureName(const std::filesystem::path& dir, const std::tm& local,
                                      std::string_view extension, std::string& why) {
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "fexos-%Y%m%d-%H%M%S", &local);
  for (int number = 1; number <= kMostPerSecond; ++number) {
    std::string name = stamp;
    if (number > 1) {
      name.append("-").append(std::to_string(number));
    }
    name.append(".").append(extension);
    // A name given as it is in the working directory, as a script names it.
    const std::filesystem::path path = dir == "." ? std::filesystem::path(name) : dir / name;
    struct stat status {};
    if (::lstat(path.c_str(), &status) == 0) {
      continue;  // taken, by anything at all
    }
    if (errno != ENOENT) {
      why = std::strerror(errno);
      return {};
    }
    return path;
  }
  why = "too many taken in one second";
  return {};
}

}  // namespace fex
