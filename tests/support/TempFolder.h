#pragma once

// A fresh folder of its own under the system's temporary folder, removed with
// all it holds when the holder ends, even where a test closed a folder in it
// to writing.

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace fex::testing {

class TempFolder {
 public:
  // The folder's name is the prefix and six random characters.
  explicit TempFolder(std::string_view prefix) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) {
      std::abort();
    }
    root_ = pattern;
  }
  ~TempFolder() {
    // The owner opens every folder to writing again, so that all of it goes.
    std::error_code ignored;
    for (std::filesystem::recursive_directory_iterator it(root_, ignored), end;
         !ignored && it != end; it.increment(ignored)) {
      if (it->is_directory(ignored)) {
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
      }
    }
    ignored.clear();
    std::filesystem::remove_all(root_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Root() const { return root_; }

 private:
  std::filesystem::path root_;
};

}  // namespace fex::testing
