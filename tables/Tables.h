#pragma once

// The window manager's tables: programs, their windows, the front-to-back order
// and the sprite buffer. Plain records in fixed tables indexed from 1 (entry 0
// is unused); everything starts zero-filled and lives for the whole run.
//
// Program p owns windows 3p - 2, 3p - 1 and 3p; window n draws its content into
// layer n + 3. Only a program's first window is ever shown.

#include <array>
#include <cstdint>

#include "tables/FixedText.h"

namespace fex {

inline constexpr int16_t MAX_PROGRAMS = 10;
inline constexpr int16_t MAX_WINDOWS = 30;
inline constexpr int16_t WINDOWS_PER_PROGRAM = 3;

struct ProgramRecord {
  int16_t InUse = 0;  // YES while the slot holds a program
  FixedText<8> Name;
  int16_t ZPos = 0;  // position in the ZOrderList, 1 = front
  int16_t ArgValue = 0;
  FixedText<256> ArgText;
  int16_t Reserved1 = 0;
  int16_t Reserved2 = 0;
  int16_t Reserved3 = 0;
  int16_t Reserved4 = 0;
  FixedText<1000> ArgData;
};

// A content rectangle, both ends included: Width = X2 - X1 + 1, Height = Y2 - Y1 + 1.
struct WindowRect {
  int16_t Width = 0;
  int16_t Height = 0;
  int16_t X1 = 0;
  int16_t X2 = 0;
  int16_t Y1 = 0;
  int16_t Y2 = 0;
  friend bool operator==(const WindowRect&, const WindowRect&) = default;
};

struct WindowRecord {
  FixedText<8> Name;  // "P1", "P2" or "P3"
  FixedText<40> Title;
  int16_t Layer = 0;  // window number + 3
  int16_t Reserved = 0;
  int16_t Maximized = 0;  // 1 or 0
  int16_t ArgValue = 0;
  WindowRect NormalRect;     // what the user moves and resizes
  WindowRect DisplayedRect;  // what is drawn and hit-tested
};

// The kit's 4-byte header plus one byte a pixel of a whole layer.
inline constexpr int kSpriteBufferWords = 32003;

struct Tables {
  std::array<ProgramRecord, MAX_PROGRAMS + 1> ProgramTable{};
  std::array<WindowRecord, MAX_WINDOWS + 1> WindowTable{};
  std::array<int16_t, MAX_PROGRAMS + 1> ZOrderList{};  // positions 1..ProgramCount, front first
  int16_t ProgramCount = 0;
  std::array<uint16_t, kSpriteBufferWords> SpriteBuffer{};
};

inline constexpr int16_t FirstWindowOf(int16_t program) {
  return static_cast<int16_t>(WINDOWS_PER_PROGRAM * program - 2);
}
inline constexpr int16_t ProgramOfWindow(int16_t window) {
  return static_cast<int16_t>((window + 2) / WINDOWS_PER_PROGRAM);
}
// The kit layer window n draws its content into.
inline constexpr int16_t LayerOfWindow(int16_t window) {
  return static_cast<int16_t>(window + 3);
}

}  // namespace fex
