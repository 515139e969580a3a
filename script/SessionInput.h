#pragma once

// A session's input held packed, for as long as a player plays it: a byte
// for the verb, then the numbers as variable-length integers and a key's
// text. No command's encoding is longer than the shortest line that says it
// ("up" and its newline are one byte, "pass" two), so room for the script's
// size is always enough, and a session of many megabytes costs no more than
// its file, where a command apiece cost seventeen times as much.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "script/ReplayScript.h"

namespace fex {

class SessionInput {
 public:
  // Room for the input of a script this long, taken at once, so that reading
  // a session never holds two copies of its input while one grows.
  void Reserve(std::size_t scriptBytes) { bytes_.reserve(scriptBytes); }

  // A `mouse`, `down`, `up`, `key` or `pass` command; any other is left out.
  void Add(const ReplayCommand& command);

  // The command at `at`, into `command` (its line left alone, its text's
  // room reused), and `at` past it; false at the end.
  bool Read(std::size_t& at, ReplayCommand& command) const;

  bool Empty() const { return bytes_.empty(); }
  // The memory held, room included.
  std::size_t Bytes() const { return bytes_.capacity(); }

 private:
  void PutNumber(int64_t value);
  int64_t TakeNumber(std::size_t& at) const;

  std::vector<uint8_t> bytes_;
};

}  // namespace fex
