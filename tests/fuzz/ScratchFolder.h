#pragma once

// A folder of the fuzzer process's own for what a fuzzed input may write, and
// a copy of drive D: in it, so that nothing an input does reaches the build
// tree. Made on first use; removed at a normal end, and left for the system's
// temporary-file cleaning when libFuzzer ends the process without unwinding.

#include <filesystem>

#include "tests/support/TempFolder.h"

namespace fex::fuzz {

class ScratchFolder {
 public:
  ScratchFolder() {
    std::filesystem::copy(FEXOS_FUZZ_DRIVE_D, Drive(), std::filesystem::copy_options::recursive);
  }
  const std::filesystem::path& Root() const { return folder_.Root(); }
  std::filesystem::path Drive() const { return Root() / "drive-d"; }
  std::filesystem::path Cursors() const { return Drive() / "dqb" / "fex" / "cursors"; }

 private:
  testing::TempFolder folder_{"fexos-fuzz"};
};

}  // namespace fex::fuzz
