#pragma once

#include <deque>
#include <string>
#include <string_view>

namespace fex {

// The BIOS keyboard buffer as DOS hands it out: one key text per read, never
// waiting. A key with a character code is that one character (Tab "\t",
// Esc "\x1b", Enter "\r"); a key without one is two characters, "\0" and the
// scan code (arrows, function keys).
class Keyboard {
 public:
  void Push(std::string keyText) { queue_.push_back(std::move(keyText)); }
  // The next key text, or empty when no key is waiting.
  std::string Read() {
    if (queue_.empty()) {
      return {};
    }
    std::string key = std::move(queue_.front());
    queue_.pop_front();
    return key;
  }
  bool Empty() const { return queue_.empty(); }

 private:
  std::deque<std::string> queue_;
};

// The two keys the shell acts on.
inline constexpr std::string_view kTabKey = "\t";
inline constexpr std::string_view kEscKey = "\x1b";

// Scan codes of the keys that have no character code.
namespace scan {
inline constexpr char kUp = 0x48;
inline constexpr char kDown = 0x50;
inline constexpr char kLeft = 0x4B;
inline constexpr char kRight = 0x4D;
inline constexpr char kF1 = 0x3B;  // F1..F10 are 0x3B..0x44
inline constexpr char kF11 = static_cast<char>(0x85);
inline constexpr char kF12 = static_cast<char>(0x86);
}  // namespace scan

inline std::string ExtendedKey(char scanCode) {
  return std::string{'\0', scanCode};
}

}  // namespace fex
