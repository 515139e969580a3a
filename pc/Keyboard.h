#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fex {

// The BIOS keyboard buffer as DOS hands it out: one key text per read, never
// waiting. A key with a character code is that one character (Tab "\t",
// Esc "\x1b", Enter "\r"); a key without one is two characters, "\0" and the
// scan code (arrows, function keys).
class Keyboard {
 public:
  // A key as it entered the queue, for a recorder: the reads before it say
  // which read could first have handed it out.
  struct Entry {
    std::string keyText;
    uint64_t readsBefore = 0;
  };

  void Push(std::string keyText) {
    if (logging_) {
      log_.push_back({keyText, reads_});
    }
    queue_.push_back(std::move(keyText));
  }
  // The next key text, or empty when no key is waiting.
  std::string Read() {
    ++reads_;
    if (queue_.empty()) {
      return {};
    }
    std::string key = std::move(queue_.front());
    queue_.pop_front();
    return key;
  }
  bool Empty() const { return queue_.empty(); }

  // What the reads to come depend on: the keys waiting and the reads so far.
  // Whether entries are logged belongs to whoever records them, not to it.
  struct State {
    std::deque<std::string> queue;
    uint64_t reads = 0;
  };
  State SaveState() const { return {queue_, reads_}; }
  void RestoreState(const State& state) {
    queue_ = state.queue;
    reads_ = state.reads;
  }

  // From now on every key pushed is also kept, until taken.
  void LogEntries() { logging_ = true; }
  std::vector<Entry> TakeEntries() { return std::exchange(log_, {}); }

 private:
  std::deque<std::string> queue_;
  uint64_t reads_ = 0;
  bool logging_ = false;
  std::vector<Entry> log_;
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
