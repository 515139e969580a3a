#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace fex {

// A LIM expanded-memory pool of 16 KB pages. The kit takes four pages for each
// off-screen layer; each allocation is one contiguous block, so a layer is a
// plain 64000-byte run that copies with one memcpy.
class ExpandedMemory {
 public:
  static constexpr std::size_t kPageBytes = 16384;

  explicit ExpandedMemory(int16_t freePages) : freePages_(freePages) {}

  int16_t FreePages() const { return static_cast<int16_t>(freePages_ - allocatedPages_); }
  // A zero-filled block of the given pages, or an empty span when too few are free.
  std::span<uint8_t> Allocate(int16_t pages);
  // Gives every page back.
  void ReleaseAll();

 private:
  int16_t freePages_;
  int16_t allocatedPages_ = 0;
  std::vector<std::vector<uint8_t>> blocks_;
};

}  // namespace fex
