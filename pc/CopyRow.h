#pragma once

#include <cstddef>
#include <cstdint>

namespace fex {

// A row is at most 320 bytes, and most rows of frames and sprites are 2 to
// 151. At these sizes a library call and its size dispatch cost more than
// the copy itself, and a plain memcpy with a visible bound is expanded into
// `rep movsq`, which takes dozens of cycles to start. So rows are copied in
// 32-byte chunks, the last one ending exactly at the row's end (overlapping
// the one before it when the length is not a multiple of 32); shorter rows
// take two overlapping 16-, 8- or 4-byte moves, or three single bytes. Every
// __builtin_memcpy has a constant size and compiles to plain vector moves.
// The source and the destination are never the same memory.
inline void CopyRow(uint8_t* to, const uint8_t* from, std::size_t bytes) {
  if (bytes >= 32) {
    for (std::size_t at = 0; at + 32 < bytes; at += 32) {
      __builtin_memcpy(to + at, from + at, 32);
    }
    __builtin_memcpy(to + bytes - 32, from + bytes - 32, 32);
  } else if (bytes >= 16) {
    __builtin_memcpy(to, from, 16);
    __builtin_memcpy(to + bytes - 16, from + bytes - 16, 16);
  } else if (bytes >= 8) {
    __builtin_memcpy(to, from, 8);
    __builtin_memcpy(to + bytes - 8, from + bytes - 8, 8);
  } else if (bytes >= 4) {
    __builtin_memcpy(to, from, 4);
    __builtin_memcpy(to + bytes - 4, from + bytes - 4, 4);
  } else if (bytes > 0) {
    // 1 to 3 bytes: the first, the middle and the last (some the same).
    to[0] = from[0];
    to[bytes / 2] = from[bytes / 2];
    to[bytes - 1] = from[bytes - 1];
  }
}

// Copies a row over an older copy of it and says whether any byte differed.
// It compares 16 bytes at a time (inlined, no library call) and copies from
// the first chunk that differs: one read of the equal part and no write of
// it, and for a row that differs at once, as most do, a copy and no more.
inline bool CopyChangedRow(uint8_t* to, const uint8_t* from, std::size_t bytes) {
  if (bytes < 16) {
    if (__builtin_memcmp(to, from, bytes) == 0) {
      return false;
    }
    CopyRow(to, from, bytes);
    return true;
  }
  std::size_t at = 0;
  for (; at + 16 <= bytes; at += 16) {
    if (__builtin_memcmp(to + at, from + at, 16) != 0) {
      CopyRow(to + at, from + at, bytes - at);
      return true;
    }
  }
  // The last chunk ends at the row's end, over what was compared already.
  if (at < bytes && __builtin_memcmp(to + bytes - 16, from + bytes - 16, 16) != 0) {
    __builtin_memcpy(to + bytes - 16, from + bytes - 16, 16);
    return true;
  }
  return false;
}

}  // namespace fex
