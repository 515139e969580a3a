#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <vector>

namespace fex {

// A LIM expanded-memory pool of 16 KB pages. The kit takes four pages for each
// off-screen layer; each allocation is one contiguous block, so a layer is a
// plain 64000-byte run that copies with one memcpy.
//
// Every block starts on a 4 KB boundary. Copying a layer onto one that lies a
// few bytes above it modulo 4 KB is many times slower than any other copy (the
// processor takes the stores for the loads that follow them); blocks placed
// wherever the heap puts them land at such distances now and then. Aligned,
// every layer is a whole number of 4 KB apart from every other.
class ExpandedMemory {
 public:
  static constexpr std::size_t kPageBytes = 16384;
  static constexpr std::align_val_t kBlockAlignment{4096};

  explicit ExpandedMemory(int16_t freePages) : freePages_(freePages) {}

  int16_t FreePages() const { return static_cast<int16_t>(freePages_ - allocatedPages_); }
  // A zero-filled block of the given pages, or an empty span when too few are free.
  std::span<uint8_t> Allocate(int16_t pages);
  // Gives every page back.
  void ReleaseAll();

 private:
  int16_t freePages_;
  struct AlignedDelete {
    void operator()(uint8_t* bytes) const { ::operator delete[](bytes, kBlockAlignment); }
  };
  int16_t allocatedPages_ = 0;
  std::vector<std::unique_ptr<uint8_t[], AlignedDelete>> blocks_;
};

}  // namespace fex
