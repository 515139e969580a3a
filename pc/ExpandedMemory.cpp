/*
 * Hands out zeroed page blocks against a fixed budget and frees them together.
 */
#include "pc/ExpandedMemory.h"

namespace fex {

std::span<uint8_t> ExpandedMemory::Allocate(int16_t pages) {
  // With 10 pages and 8 taken, a request for 4 takes nothing.
  if (pages <= 0 || pages > freePages_ - allocatedPages_) {
    return {};
  }
  allocatedPages_ = static_cast<int16_t>(allocatedPages_ + pages);
  const std::size_t bytes = static_cast<std::size_t>(pages) * kPageBytes;
  // The () fills the block with zeros.
  blocks_.emplace_back(new (kBlockAlignment) uint8_t[bytes]());
  return {blocks_.back().get(), bytes};
}

void ExpandedMemory::ReleaseAll() {
  // Spans handed out earlier dangle from here.
  blocks_.clear();
  allocatedPages_ = 0;
}

}  // namespace fex
