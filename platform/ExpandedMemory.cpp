/*
 * Counts pages against a fixed total and backs each grant with its own zeroed block, whose span is
 * good until ReleaseAll.
 */
#include "platform/ExpandedMemory.h"

namespace fex {

std::span<uint8_t> ExpandedMemory::Allocate(int16_t pages) {
  if (pages <= 0 || pages > freePages_ - allocatedPages_) {
    return {};
  }
  allocatedPages_ = static_cast<int16_t>(allocatedPages_ + pages);
  blocks_.emplace_back(static_cast<std::size_t>(pages) * kPageBytes, uint8_t{0});
  return blocks_.back();
}

void ExpandedMemory::ReleaseAll() {
  blocks_.clear();
  allocatedPages_ = 0;
}

}  // namespace fex
