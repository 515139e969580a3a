#include "pc/KeyNames.h"

#include <array>
#include <charconv>
#include <string>

#include "pc/Keyboard.h"

namespace fex {
namespace {

struct NamedKey {
  std::string_view name;
  char character;  // 0 for a key without a character code
  char scanCode;
};

const std::array<NamedKey, 10> kNamedKeys{{
    {"tab", '\t', 0},
    {"esc", '\x1b', 0},
    {"enter", '\r', 0},
    {"space", ' ', 0},
    {"backspace", '\b', 0},
    {"up", 0, scan::kUp},
    {"down", 0, scan::kDown},
    {"left", 0, scan::kLeft},
    {"right", 0, scan::kRight},
    // A script's `#` starts a comment, so the key has a name.
    {"hash", '#', 0},
}};

// f1 to f12; F1..F10 have consecutive scan codes, F11 and F12 lie apart.
std::optional<std::string> FunctionKey(std::string_view name) {
  if (name.size() < 2 || name[0] != 'f') {
    return std::nullopt;
  }
  int number = 0;
  const char* end = name.data() + name.size();
  const auto [last, error] = std::from_chars(name.data() + 1, end, number);
  if (error != std::errc{} || last != end || name[1] == '0' || number < 1 || number > 12) {
    return std::nullopt;
  }
  if (number == 11) {
    return ExtendedKey(scan::kF11);
  }
  if (number == 12) {
    return ExtendedKey(scan::kF12);
  }
  return ExtendedKey(static_cast<char>(scan::kF1 + number - 1));
}

}  // namespace

std::optional<std::string> KeyTextForName(std::string_view name) {
  for (const NamedKey& key : kNamedKeys) {
    if (key.name == name) {
      return key.character != 0 ? std::string(1, key.character) : ExtendedKey(key.scanCode);
    }
  }
  if (name.size() == 1 && name[0] > ' ' && name[0] < '\x7f') {
    return std::string(name);
  }
  return FunctionKey(name);
}

std::optional<std::string> KeyNameForText(std::string_view text) {
  for (const NamedKey& key : kNamedKeys) {
    const std::string keyText =
        key.character != 0 ? std::string(1, key.character) : ExtendedKey(key.scanCode);
    if (keyText == text) {
      return std::string(key.name);
    }
  }
  if (text.size() == 1 && text[0] > ' ' && text[0] < '\x7f') {
    return std::string(text);
  }
  for (int number = 1; number <= 12; ++number) {
    // Appended rather than added up: GCC 12 at -O3 takes "f" + string for an overlapping copy.
    const std::string name = std::string("f").append(std::to_string(number));
    if (FunctionKey(name) == text) {
      return name;
    }
  }
  return std::nullopt;
}

}  // namespace fex
