#pragma once

// The seven mouse pointer shapes, read once at start-up from 64-byte files in
// the data directory, and the slot last handed to the mouse driver.

#include <array>
#include <cstdint>
#include <string_view>

#include "pc/DosDrive.h"
#include "pc/Kit.h"

namespace fex {

// Exactly the INT 33h function 9 definition: 16 words of screen mask, then 16
// of cursor mask, little-endian, one word a row, most significant bit leftmost.
using PointerShape = std::array<uint8_t, 64>;

inline constexpr int16_t POINTER_ARROW = 1;
inline constexpr int16_t POINTER_HORIZONTAL = 2;
inline constexpr int16_t POINTER_VERTICAL = 3;
inline constexpr int16_t POINTER_DIAGONAL_1 = 4;
inline constexpr int16_t POINTER_DIAGONAL_2 = 5;
inline constexpr int16_t POINTER_HOURGLASS = 6;
inline constexpr int16_t POINTER_HAND = 7;
inline constexpr int16_t POINTER_SLOTS = 7;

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
  int16_t Installed = 0;  // the slot last given to SetPointerShape; 0 for none
};

}  // namespace fex
