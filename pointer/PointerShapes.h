#pragma once

// The seven mouse pointer shapes, read once at start-up from 64-byte files in
// the data directory, and the slot last handed to the mouse driver.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace fex {

// Exactly the INT 33h function 9 definition: 16 words of screen mask, then 16
// of cursor mask, little-endian, one word a row, most significant bit leftmost.
using PointerShape = std::array<uint8_t, 64>;

// 0 is no slot: what Installed holds before the first pointer is installed.
enum class PointerSlot : int16_t {
  POINTER_ARROW = 1,
  POINTER_HORIZONTAL = 2,
  POINTER_VERTICAL = 3,
  POINTER_DIAGONAL_1 = 4,
  POINTER_DIAGONAL_2 = 5,
  POINTER_HOURGLASS = 6,
  POINTER_HAND = 7,
};
using enum PointerSlot;
inline constexpr int16_t POINTER_SLOTS = 7;

// Every slot, in the order they are loaded.
inline constexpr std::array<PointerSlot, POINTER_SLOTS> kEveryPointerSlot{
    POINTER_ARROW,      POINTER_HORIZONTAL, POINTER_VERTICAL, POINTER_DIAGONAL_1,
    POINTER_DIAGONAL_2, POINTER_HOURGLASS,  POINTER_HAND};

// The slot's index into kPointerSlots and PointerShapes::Slots.
constexpr std::size_t SlotIndex(PointerSlot slot) {
  return static_cast<std::size_t>(slot);
}

inline constexpr std::string_view DataDirectory = "d:\\dqb\\fex\\";
inline constexpr std::string_view PointerSubdirectory = "cursors\\";

struct PointerSlotInfo {
  std::string_view file;
  int16_t hotX;  // screen pixels from the shape's top-left corner
  int16_t hotY;
};

// Slot 1..7 at index 1..7. Slots 6 and 7 have no hot spot: they are never shown.
inline constexpr std::array<PointerSlotInfo, POINTER_SLOTS + 1> kPointerSlots{{
    {"", 0, 0},
    {"arrowcur.cur", 0, 0},
    {"arrowlr.cur", 3, 3},
    {"arrowud.cur", 2, 5},
    {"arrowd1.cur", 2, 4},
    {"arrowd2.cur", 2, 4},
    {"hglass.cur", 0, 0},
    {"hand.cur", 0, 0},
}};

struct PointerShapes {
  std::array<PointerShape, POINTER_SLOTS + 1> Slots{};  // index 1..7
  PointerSlot Installed{};  // the slot last given to SetPointerShape; 0 for none
};

}  // namespace fex
