/*
 * Feeds small picture texts to the pointer picture parser and checks the hot spot, one pixel and
 * the error messages. Picture builds well-formed texts for the accepted cases, while the refused
 * ones are spelled out line by line.
 */
#include "tools/pointer-files/PointerPicture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fex {
namespace {

std::string Picture(const std::string& header, std::vector<std::string> rows) {
  // Fills up to 16 rows with transparent ones and would drop rows beyond that; rows passed in keep
  // their own width.
  rows.resize(16, std::string(16, '.'));
  std::string text = header;
  for (const std::string& row : rows) {
    text += row + "\n";
  }
  return text;
}

TEST(ParsePointerPicture, ReadsTheHotSpotAndSkipsCommentsBlankLinesAndCarriageReturns) {
  std::string error;
  const auto marked = ParsePointerPicture(
      "; a comment\n\nhotspot 3 12\r\n" + Picture("", {"..#............."}), error);
  ASSERT_TRUE(marked) << error;
  ASSERT_TRUE(marked->hotSpot);
  EXPECT_EQ(*marked->hotSpot, (HotSpot{3, 12}));
  // At takes the column first: "..#" has its '#' in column 2 of row 0.
  EXPECT_EQ(marked->At(2, 0), '#');

  const auto unmarked = ParsePointerPicture(Picture("hotspot none\n", {}), error);
  ASSERT_TRUE(unmarked) << error;
  EXPECT_FALSE(unmarked->hotSpot);
}

TEST(ParsePointerPicture, RefusesMalformedPictures) {
  const std::string row(16, '.');
  std::string fifteenRows;
  for (int i = 0; i < 15; ++i) {
    fifteenRows += row + "\n";
  }
  const struct {
    const char* what;
    std::string text;
    std::string error;
  } cases[] = {
      {"no hot spot", fifteenRows + row + "\n", "line 16: no hotspot line"},
      {"hot spot off the picture", "hotspot 16 0\n", "line 1: hotspot wants"},
      {"hot spot not a number", "hotspot a 0\n", "line 1: hotspot wants"},
      {"hot spot with one number", "hotspot 3\n", "line 1: hotspot wants"},
      {"two hot spots", "hotspot 1 1\nhotspot 2 2\n", "line 2: second hotspot line"},
      {"short row", "hotspot 0 0\n...............\n", "line 2: a row has 16 pixels, this one 15"},
      {"unknown pixel", "hotspot 0 0\n.......x........\n", "line 2: unknown pixel 'x'"},
      {"too few rows", "hotspot 0 0\n" + fifteenRows, "line 16: 16 rows wanted, found 15"},
      {"too many rows", "hotspot 0 0\n" + fifteenRows + row + "\n" + row + "\n",
       "line 18: more than 16 rows"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(ParsePointerPicture(c.text, error)) << c.what;
    EXPECT_TRUE(error.starts_with(c.error)) << c.what << ": " << error;
  }
}

}  // namespace
}  // namespace fex
