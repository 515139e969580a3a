#pragma once

// A drive D: of its own for one test: a fresh temporary folder, removed again
// at the end, optionally holding a copy of the pointer files the build made.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fex::testing {

class TempDrive {
 public:
  enum class Contents { Empty, ShippedFiles };

  explicit TempDrive(Contents contents = Contents::ShippedFiles) {
    std::string pattern = (std::filesystem::temp_directory_path() / "fexos-drive-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      std::abort();
    }
    root_ = pattern;
    if (contents == Contents::ShippedFiles) {
      std::filesystem::copy(FEXOS_TEST_DRIVE_D, root_, std::filesystem::copy_options::recursive);
    }
  }
  ~TempDrive() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  TempDrive(const TempDrive&) = delete;
  TempDrive& operator=(const TempDrive&) = delete;

  const std::filesystem::path& Root() const { return root_; }
  // The host folder behind d:\dqb\fex\cursors\.
  std::filesystem::path Cursors() const { return root_ / "dqb" / "fex" / "cursors"; }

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
  std::filesystem::path root_;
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
