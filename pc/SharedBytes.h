#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>

namespace fex {

// N bytes kept as immutable pieces, each shared with an earlier copy of the
// same memory where that piece is equal, so that copies taken now and then of
// memory that changes in a few places hold each changed piece once. A piece
// of zeros is held by none: an unused layer costs nothing.
template <std::size_t N>
class SharedBytes {
 public:
  // Ten rows of a layer: small enough that a window's area of the screen
  // spares the rest, large enough that the pointers to the pieces stay few.
  static constexpr std::size_t kPieceBytes = 3200;
  static constexpr std::size_t kPieces = (N + kPieceBytes - 1) / kPieceBytes;

  SharedBytes() = default;  // all zeros
  // A copy of the bytes; pieces equal to earlier's at the same place are
  // earlier's (earlier may be null).
  SharedBytes(std::span<const uint8_t, N> bytes, const SharedBytes* earlier) {
    for (std::size_t i = 0; i < kPieces; ++i) {
      const uint8_t* from = bytes.data() + i * kPieceBytes;
      const std::size_t length = Length(i);
      const std::shared_ptr<const Piece>* before =
          earlier != nullptr ? &earlier->pieces_[i] : nullptr;
      if (before != nullptr && *before != nullptr &&
          std::memcmp((*before)->data(), from, length) == 0) {
        pieces_[i] = *before;
        continue;
      }
      if (std::memcmp(kZeros.data(), from, length) == 0) {
        continue;
      }
      auto piece = std::make_shared<Piece>();
      std::memcpy(piece->data(), from, length);
      pieces_[i] = std::move(piece);
      ownBytes_ += kPieceBytes;
    }
  }

  void CopyTo(std::span<uint8_t, N> bytes) const {
    for (std::size_t i = 0; i < kPieces; ++i) {
      uint8_t* to = bytes.data() + i * kPieceBytes;
      if (pieces_[i] != nullptr) {
        std::memcpy(to, pieces_[i]->data(), Length(i));
      } else {
        std::memset(to, 0, Length(i));
      }
    }
  }

  // The bytes of the pieces this copy made when it was taken: not those it
  // shares with the earlier copy, nor those of zeros.
  std::size_t OwnBytes() const { return ownBytes_; }
  // Whether piece i is the very piece other holds there (both zeros counts).
  bool SharesPiece(const SharedBytes& other, std::size_t i) const {
    return pieces_[i] == other.pieces_[i];
  }

 private:
  using Piece = std::array<uint8_t, kPieceBytes>;
  static constexpr std::array<uint8_t, kPieceBytes> kZeros{};

  static constexpr std::size_t Length(std::size_t piece) {
    return std::min(kPieceBytes, N - piece * kPieceBytes);
  }

  std::array<std::shared_ptr<const Piece>, kPieces> pieces_{};
  std::size_t ownBytes_ = 0;
};

}  // namespace fex
