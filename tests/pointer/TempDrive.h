#pragma once

// A drive D: of its own for one test: a fresh temporary folder, removed again
// at the end, optionally holding a copy of the pointer files the build made.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/TempFolder.h"

namespace fex::testing {

class TempDrive {
 public:
  enum class Contents { Empty, ShippedFiles };

  explicit TempDrive(Contents contents = Contents::ShippedFiles) {
    if (contents == Contents::ShippedFiles) {
      std::filesystem::copy(FEXOS_TEST_DRIVE_D, Root(), std::filesystem::copy_options::recursive);
    }
  }
  TempDrive(const TempDrive&) = delete;
  TempDrive& operator=(const TempDrive&) = delete;

  const std::filesystem::path& Root() const { return folder_.Root(); }
  // The host folder behind d:\dqb\fex\cursors\.
  std::filesystem::path Cursors() const { return Root() / "dqb" / "fex" / "cursors"; }

  // Lets any user list and enter every folder and read every file, for a
  // check run as an ordinary user; the owner keeps the right to write.
  void LetAnyUserRead() const {
    using std::filesystem::perms;
    std::filesystem::permissions(Root(), perms::owner_all | perms::group_read | perms::group_exec |
                                             perms::others_read | perms::others_exec);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Root())) {
      const bool folder = entry.is_directory();
      std::filesystem::permissions(
          entry.path(),
          folder ? perms::owner_all | perms::group_read | perms::group_exec | perms::others_read |
                       perms::others_exec
                 : perms::owner_read | perms::owner_write | perms::group_read | perms::others_read);
    }
  }

  void Write(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) const {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  static std::vector<uint8_t> Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

 private:
  TempFolder folder_{"fexos-drive"};
};

// Bytes 1, 2, 3, ... n: every position distinct, so a shifted or cut copy shows.
inline std::vector<uint8_t> CountingBytes(int n) {
  std::vector<uint8_t> bytes;
  for (int i = 1; i <= n; ++i) {
    bytes.push_back(static_cast<uint8_t>(i));
  }
  return bytes;
}

}  // namespace fex::testing
