/*
 * Reads a pointer picture from text line by line and turns its rows into the 64-byte shape.
 * ParsePointerPicture stops at the first line it refuses, so a picture it returns has all its
 * rows, each of full width and made of known pixels. EncodePointerShape does no checking of its
 * own and leaves the packing to PointerShapeOf.
 */
#include "tools/pointer-files/PointerPicture.h"

#include <algorithm>
#include <charconv>
#include <cstddef>

namespace fex {
namespace {

std::string_view TrimRight(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) {
    line.remove_suffix(1);
  }
  return line;
}

// The whole word must be the number: "3x", "+3" and an empty word fail. An out-of-range number is
// still stored in value, so callers use it only after true.
bool ParseCoordinate(std::string_view word, int& value) {
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  return ec == std::errc() && end == word.data() + word.size() && value >= 0 &&
         value < kPointerSide;
}

// "hotspot X Y" or "hotspot none"; the keyword is already removed.
bool ParseHotSpot(std::string_view rest, std::optional<HotSpot>& hotSpot) {
  while (!rest.empty() && rest.front() == ' ') {
    rest.remove_prefix(1);
  }
  if (rest == "none") {
    hotSpot.reset();
    return true;
  }
  // Splits at the first space only, so a second space between the numbers stays in the Y word and
  // makes it fail.
  const std::size_t space = rest.find(' ');
  if (space == std::string_view::npos) {
    return false;
  }
  HotSpot spot;
  if (!ParseCoordinate(rest.substr(0, space), spot.x) ||
      !ParseCoordinate(rest.substr(space + 1), spot.y)) {
    return false;
  }
  hotSpot = spot;
  return true;
}

}  // namespace

std::optional<PointerPicture> ParsePointerPicture(std::string_view text, std::string& error) {
  PointerPicture picture;
  bool hotSpotSeen = false;
  int rowCount = 0;
  int lineNumber = 0;
  auto fail = [&](const std::string& what) {
    error = "line " + std::to_string(lineNumber) + ": " + what;
    return std::nullopt;
  };

  while (!text.empty()) {
    // Counted before blank lines and comments are skipped, so an error gives the line's true place
    // in the text.
    ++lineNumber;
    const std::size_t end = text.find('\n');
    const std::string_view line = TrimRight(text.substr(0, end));
    // A last line without a line break takes all that is left, which ends the loop.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);

    if (line.empty() || line.front() == ';') {
      continue;
    }
    constexpr std::string_view kHotSpot = "hotspot ";
    if (line.starts_with(kHotSpot)) {
      if (hotSpotSeen) {
        return fail("second hotspot line");
      }
      if (!ParseHotSpot(line.substr(kHotSpot.size()), picture.hotSpot)) {
        return fail("hotspot wants two numbers from 0 to 15, or none");
      }
      hotSpotSeen = true;
      continue;
    }
    if (rowCount == kPointerSide) {
      return fail("more than 16 rows");
    }
    if (line.size() != kPointerSide) {
      return fail("a row has 16 pixels, this one " + std::to_string(line.size()));
    }
    for (char symbol : line) {
      if (PointerPixelOf(symbol) == nullptr) {
        return fail(std::string("unknown pixel '") + symbol + "'");
      }
    }
    picture.rows[static_cast<std::size_t>(rowCount++)] = std::string(line);
  }

  // These checks need the whole text, so their errors carry the number of the last line, or 0 for
  // empty text.
  if (!hotSpotSeen) {
    return fail("no hotspot line");
  }
  if (rowCount != kPointerSide) {
    return fail("16 rows wanted, found " + std::to_string(rowCount));
  }
  return picture;
}

std::array<uint8_t, 64> EncodePointerShape(const PointerPicture& picture) {
  PointerRows rows;
  std::copy(picture.rows.begin(), picture.rows.end(), rows.begin());
  return PointerShapeOf(rows);
}

}  // namespace fex
