// Bytes kept as shared pieces: a copy gives its bytes back whatever shares
// it, and holds of its own only the pieces that differ from the earlier copy's
// (the memory a chain of keyframes takes is the sum of those).

#include "pc/SharedBytes.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>

namespace fex {
namespace {

// Two whole pieces and a short last one, as the tables are.
constexpr std::size_t kBytes = 2 * SharedBytes<1>::kPieceBytes + 100;
using Bytes = std::array<uint8_t, kBytes>;
using Shared = SharedBytes<kBytes>;
constexpr std::size_t kPiece = Shared::kPieceBytes;
constexpr std::size_t kTable = Shared::kPieces * sizeof(std::shared_ptr<const void>);

Bytes Noise(uint32_t seed) {
  std::mt19937 random(seed);
  Bytes bytes{};
  for (uint8_t& byte : bytes) {
    byte = static_cast<uint8_t>(random() | 1);  // never zero
  }
  return bytes;
}

Bytes Back(const Shared& shared) {
  Bytes bytes;
  bytes.fill(0xEE);
  shared.CopyTo(bytes);
  return bytes;
}

TEST(SharedBytes, HoldsOnlyWhatChangedSinceTheEarlierCopy) {
  struct Case {
    const char* what;
    std::size_t changedAt;  // kBytes: nothing
    uint8_t to;
    std::size_t ownBytes;
  };
  const Case cases[] = {
      {"nothing changed: the earlier table", kBytes, 0, 0},
      {"a byte of the first piece", 5, 7, kPiece + kTable},
      {"the last byte, in the short piece", kBytes - 1, 7, kPiece + kTable},
      {"a byte to zero: still a piece of its own", kPiece, 0, kPiece + kTable},
  };
  const Bytes first = Noise(1);
  const Shared earlier(first, nullptr);
  EXPECT_EQ(earlier.OwnBytes(), 3 * kPiece + kTable);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes now = first;
    if (c.changedAt < kBytes) {
      now[c.changedAt] = c.to;
    }
    const Shared later(now, &earlier);
    EXPECT_EQ(later.OwnBytes(), c.ownBytes);
    EXPECT_EQ(Back(later), now);
    // The earlier copy is as it was: pieces are never written once made.
    EXPECT_EQ(Back(earlier), first);
  }
}

TEST(SharedBytes, ZerosCostNothingAndComeBackAsZeros) {
  const Bytes zeros{};
  const Shared alone(zeros, nullptr);
  EXPECT_EQ(alone.OwnBytes(), 0u);
  EXPECT_EQ(Back(alone), zeros);
  EXPECT_EQ(Back(Shared()), zeros);

  // A piece that became zeros is held by none.
  const Bytes first = Noise(2);
  const Shared earlier(first, nullptr);
  Bytes now = first;
  std::fill_n(now.begin() + kPiece, kPiece, 0);
  const Shared later(now, &earlier);
  EXPECT_EQ(later.OwnBytes(), kTable);
  EXPECT_EQ(Back(later), now);
  // And all of it zeros again: no table either.
  EXPECT_EQ(Shared(zeros, &later).OwnBytes(), 0u);
}

TEST(SharedBytes, ACopyOfACopySharesAllAndOutlivesIt) {
  const Bytes first = Noise(3);
  Shared copy;
  {
    const Shared taken(first, nullptr);
    copy = taken;
  }
  EXPECT_EQ(Back(copy), first);
  // Taken against the copy, the same bytes share everything.
  EXPECT_EQ(Shared(first, &copy).OwnBytes(), 0u);
}

}  // namespace
}  // namespace fex
