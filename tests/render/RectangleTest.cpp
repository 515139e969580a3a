/*
 * Fills and outlines one small rectangle from each pairing of its corners and compares the frame
 * layer with pictures drawn as text.
 */
#include "render/Rectangle.h"

#include <gtest/gtest.h>

#include "RenderFixture.h"

namespace fex {
namespace {

using RectangleTest = RenderTest;

TEST_F(RectangleTest, FillAndOutlineTakeTheirCornersInAnyOrder) {
  // Both pictures are seven columns by six rows and are laid at (9, 19), so their one-pixel
  // wallpaper ring catches drawing outside the rectangle.
  const std::vector<std::string> block = {
      ".......",  //
      ".LLLLL.",  //
      ".LLLLL.",  //
      ".LLLLL.",  //
      ".LLLLL.",  //
      ".......",  //
  };
  const std::vector<std::string> outline = {
      ".......",  //
      ".KKKKK.",  //
      ".K...K.",  //
      ".K...K.",  //
      ".KKKKK.",  //
      ".......",  //
  };
  struct Case {
    Corners c;
    bool fills;  // nothing is filled when y2 < y1
  };
  // The rectangle is columns 10..14, rows 20..23.
  for (const Case& k : {Case{{10, 20, 14, 23}, true}, Case{{14, 20, 10, 23}, true},
                        Case{{10, 23, 14, 20}, false}, Case{{14, 23, 10, 20}, false}}) {
    SCOPED_TRACE(testing::Message() << k.c.x1 << "," << k.c.y1 << " " << k.c.x2 << "," << k.c.y2);
    Fill(FRAME_LAYER, 150);
    FillRectLines(kit, FRAME_LAYER, k.c, 7);
    if (k.fills) {
      EXPECT_TRUE(Shows(FRAME_LAYER, 9, 19, block));
    } else {
      EXPECT_TRUE(AllAre(FRAME_LAYER, 0, 0, 319, 199, 150));
    }
    // Wiped again because the outline leaves its inside untouched, and a block filled above would
    // show there instead of wallpaper.
    Fill(FRAME_LAYER, 150);
    DrawRectOutline(kit, FRAME_LAYER, k.c, 0);
    EXPECT_TRUE(Shows(FRAME_LAYER, 9, 19, outline));
  }
}

}  // namespace
}  // namespace fex
