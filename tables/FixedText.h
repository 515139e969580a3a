#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace fex {

// A fixed-length text field: stored left-aligned, cut at the width and padded
// with spaces. Text() gives it back with the trailing spaces stripped.
template <std::size_t N>
class FixedText {
 public:
  FixedText() { chars_.fill(' '); }
  FixedText(std::string_view text) { Assign(text); }  // NOLINT: a text field takes a text

  void Assign(std::string_view text) {
    chars_.fill(' ');
    std::copy_n(text.begin(), std::min(text.size(), N), chars_.begin());
  }
  FixedText& operator=(std::string_view text) {
    Assign(text);
    return *this;
  }

  // All N characters, padding included.
  std::string_view Stored() const { return {chars_.data(), N}; }
  std::string_view Text() const {
    std::string_view s = Stored();
    const auto end = s.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view{} : s.substr(0, end + 1);
  }

 private:
  std::array<char, N> chars_;
};

}  // namespace fex
