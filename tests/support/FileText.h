#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fex {

// A file's bytes, all of them; empty when it cannot be read.
inline std::string FileText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace fex
