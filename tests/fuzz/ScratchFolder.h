#pragma once

// A folder of the fuzzer process's own for what a fuzzed input may write, and
// a copy of drive D: in it, so that nothing an input does reaches the build
// tree. Made on first use; left for the system's temporary-file cleaning, as
// libFuzzer ends the process without unwinding.

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fex::fuzz {

class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "fexos-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      std::abort();
    }
    root_ = pattern;
    std::filesystem::copy(FEXOS_FUZZ_DRIVE_D, Drive(), std::filesystem::copy_options::recursive);
  }
  const std::filesystem::path& Root() const { return root_; }
  std::filesystem::path Drive() const { return root_ / "drive-d"; }
  std::filesystem::path Cursors() const { return Drive() / "dqb" / "fex" / "cursors"; }

 private:
  std::filesystem::path root_;
};

}  // namespace fex::fuzz
