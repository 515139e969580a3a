#pragma once

// A 16 x 16 pointer drawn as text, one character a pixel, and the INT 33h
// function 9 shape it stands for: 16 little-endian words of screen mask, then
// 16 of cursor mask, the leftmost pixel in the top bit. The mouse driver's own
// arrow and the pointer files the build makes are both read here.
//
//   '.' transparent  (screen 1, cursor 0)    '#' black     (screen 0, cursor 0)
//   'o' white        (screen 0, cursor 1)    '^' inverted  (screen 1, cursor 1)

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace fex {

inline constexpr int kPointerSide = 16;

struct PointerPixel {
  char symbol;
  bool screen;  // the screen pixel is kept (AND mask bit)
  bool cursor;  // then inverted (XOR mask bit)
};

inline constexpr std::array<PointerPixel, 4> kPointerPixels{{
    {'.', true, false},
    {'#', false, false},
    {'o', false, true},
    {'^', true, true},
}};

// The pixel a symbol stands for, or nullptr when it stands for none.
constexpr const PointerPixel* PointerPixelOf(char symbol) {
  for (const PointerPixel& pixel : kPointerPixels) {
    if (pixel.symbol == symbol) {
      return &pixel;
    }
  }
  return nullptr;
}

using PointerRows = std::array<std::string_view, kPointerSide>;

// The shape of 16 rows of 16 known symbols.
constexpr std::array<uint8_t, 64> PointerShapeOf(const PointerRows& rows) {
  std::array<uint8_t, 64> shape{};
  for (std::size_t y = 0; y < kPointerSide; ++y) {
    uint16_t screen = 0;
    uint16_t cursor = 0;
    for (std::size_t x = 0; x < kPointerSide; ++x) {
      const PointerPixel* pixel = PointerPixelOf(rows[y][x]);
      const auto bit = static_cast<uint16_t>(0x8000u >> x);
      if (pixel->screen) {
        screen = static_cast<uint16_t>(screen | bit);
      }
      if (pixel->cursor) {
        cursor = static_cast<uint16_t>(cursor | bit);
      }
    }
    shape[2 * y] = static_cast<uint8_t>(screen & 0xFF);
    shape[2 * y + 1] = static_cast<uint8_t>(screen >> 8);
    shape[32 + 2 * y] = static_cast<uint8_t>(cursor & 0xFF);
    shape[32 + 2 * y + 1] = static_cast<uint8_t>(cursor >> 8);
  }
  return shape;
}

}  // namespace fex
