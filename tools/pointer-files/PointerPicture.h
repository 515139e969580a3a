#pragma once

// A pointer picture file: the 16 rows of a pointer drawn as text
// (pc/PointerRows.h) with the hot spot marked on a line of its own. The build
// turns each picture into the 64-byte INT 33h function 9 definition the shell
// reads.
//
//   ; a comment           lines starting with ';' and blank lines are skipped
//   hotspot 3 3           x, y from the top-left pixel; "hotspot none" when never shown
//   .......             then 16 rows of '.', '#', 'o' and '^'
//   .#...#.
//   ...

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "pc/PointerRows.h"

namespace fex {

struct HotSpot {
  int x = 0;
  int y = 0;
  friend bool operator==(const HotSpot&, const HotSpot&) = default;
};

struct PointerPicture {
  std::array<std::string, kPointerSide> rows;
  std::optional<HotSpot> hotSpot;  // none for shapes that are never shown

  char At(int x, int y) const {
    return rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
  }
};

// The picture, or nullopt with error set to "line N: what is wrong".
std::optional<PointerPicture> ParsePointerPicture(std::string_view text, std::string& error);

// Its 64-byte shape.
std::array<uint8_t, 64> EncodePointerShape(const PointerPicture& picture);

}  // namespace fex
