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
// of zeros is held by none, and when no piece changed the earlier copy's
// table of pieces is shared whole: an unused or unchanged layer costs a
// pointer.
template <std::size_t N>
class SharedBytes {
 public:
  // Ten rows of a layer. Smaller pieces spare little: what changes between
  // keyframes is mostly whole bands of rows (a window's, its content layer).
  static constexpr std::size_t kPieceBytes = 3200;
  static constexpr std::size_t kPieces = (N + kPieceBytes - 1) / kPieceBytes;

  SharedBytes() = default;  // all zeros
  // A copy of the bytes; pieces equal to earlier's at the same place are
  // earlier's (earlier may be null).
  SharedBytes(std::span<const uint8_t, N> bytes, const SharedBytes* earlier) {
    const Table* before = earlier != nullptr ? earlier->table_.get() : nullptr;
    std::unique_ptr<Table> table;
    std::size_t made = 0;
    for (std::size_t i = 0; i < kPieces; ++i) {
      const uint8_t* from = bytes.data() + i * kPieceBytes;
      const std::size_t length = Length(i);
      const std::shared_ptr<const Piece>* was = before != nullptr ? &(*before)[i] : nullptr;
      std::shared_ptr<const Piece> piece;
      if (was != nullptr && *was != nullptr && std::memcmp((*was)->data(), from, length) == 0) {
        piece = *was;
      } else if (std::memcmp(kZeros.data(), from, length) != 0) {
        auto copy = std::make_shared<Piece>();
        std::memcpy(copy->data(), from, length);
        piece = std::move(copy);
        made += kPieceBytes;
      }
      const bool same = was != nullptr ? piece == *was : piece == nullptr;
      if (!same && table == nullptr) {
        // The first piece that differs: the pieces before it were the same.
        table = std::make_unique<Table>();
        for (std::size_t j = 0; j < i; ++j) {
          (*table)[j] = before != nullptr ? (*before)[j] : nullptr;
        }
      }
      if (table != nullptr) {
        (*table)[i] = std::move(piece);
      }
    }
    if (table == nullptr) {
      if (earlier != nullptr) {
        table_ = earlier->table_;
      }
      return;
    }
    if (std::all_of(table->begin(), table->end(), [](const auto& piece) { return !piece; })) {
      return;  // zeros
    }
    table_ = std::move(table);
    ownBytes_ = made + sizeof(Table);
  }

  void CopyTo(std::span<uint8_t, N> bytes) const {
    if (table_ == nullptr) {
      std::memset(bytes.data(), 0, N);
      return;
    }
    for (std::size_t i = 0; i < kPieces; ++i) {
      uint8_t* to = bytes.data() + i * kPieceBytes;
      const std::shared_ptr<const Piece>& piece = (*table_)[i];
      if (piece != nullptr) {
        std::memcpy(to, piece->data(), Length(i));
      } else {
        std::memset(to, 0, Length(i));
      }
    }
  }

  // The bytes this copy made when it was taken: the pieces not shared with
  // the earlier copy, nor of zeros, and its table of them when it has one of
  // its own.
  std::size_t OwnBytes() const { return ownBytes_; }

 private:
  using Piece = std::array<uint8_t, kPieceBytes>;
  using Table = std::array<std::shared_ptr<const Piece>, kPieces>;
  static constexpr std::array<uint8_t, kPieceBytes> kZeros{};

  static constexpr std::size_t Length(std::size_t piece) {
    return std::min(kPieceBytes, N - piece * kPieceBytes);
  }

  // Null: all zeros.
  std::shared_ptr<const Table> table_;
  std::size_t ownBytes_ = 0;
};

}  // namespace fex
