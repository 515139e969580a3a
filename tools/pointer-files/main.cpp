// fexos-pointer-files OUTPUT_DIR PICTURE...
//
// Turns each pointer picture (data/pointers/NAME.txt) into the 64-byte pointer
// file OUTPUT_DIR/NAME.cur that the shell loads at start-up.

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "tools/pointer-files/PointerPicture.h"

namespace {

// Writes one picture's shape under the picture's own stem, so arrow.txt becomes arrow.cur in
// outputDir. The output is opened only once the picture has parsed, so a bad picture leaves an
// earlier .cur file as it was.
bool Convert(const std::filesystem::path& picturePath, const std::filesystem::path& outputDir) {
  std::ifstream in(picturePath, std::ios::binary);
  if (!in) {
    std::cerr << picturePath.string() << ": cannot be read\n";
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();

  std::string error;
  const auto picture = fex::ParsePointerPicture(text.str(), error);
  if (!picture) {
    std::cerr << picturePath.string() << ": " << error << "\n";
    return false;
  }

  const auto bytes = fex::EncodePointerShape(*picture);
  const std::filesystem::path outPath = outputDir / (picturePath.stem().string() + ".cur");
  std::ofstream out(outPath, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // This also catches a file that could not be opened, since writing to a failed stream leaves it
  // failed.
  if (!out) {
    std::cerr << outPath.string() << ": cannot be written\n";
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: fexos-pointer-files OUTPUT_DIR PICTURE...\n";
    return 2;
  }
  const std::filesystem::path outputDir = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(outputDir, ec);
  // A folder that already exists is no error here.
  if (ec) {
    std::cerr << outputDir.string() << ": " << ec.message() << "\n";
    return 1;
  }
  for (int i = 2; i < argc; ++i) {
    // The first failure ends the run, and files written for earlier pictures stay.
    if (!Convert(argv[i], outputDir)) {
      return 1;
    }
  }
  return 0;
}
