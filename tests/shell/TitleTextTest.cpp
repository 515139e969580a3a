// The front window's title on the screen after whole passes, pixel by pixel:
// the VGA BIOS's glyphs of "Program #2" in white on the active title blue, at
// the place the layout gives it, with one row and column of title area around.

#include <string>
#include <vector>

#include "render/Colours.h"
#include "tests/shell/MainLoopFixture.h"

namespace fex {
namespace {

// '#' white text, '.' the blue title area; the first and last rows and columns
// are the title area around the text.
const std::vector<std::string> kProgram2 = {
    "..................................................................................",
    ".######...........................................................##.##...####....",
    "..##..##..........................................................##.##..##..##...",
    "..##..##.##.###...####....###.##.##.###...####...##..##..........#######.....##...",
    "..#####...###.##.##..##..##..##...###.##.....##..#######..........##.##....###....",
    "..##......##..##.##..##..##..##...##..##..#####..#######.........#######..##......",
    "..##......##.....##..##...#####...##.....##..##..##.#.##..........##.##..##..##...",
    ".####....####.....####.......##..####.....###.##.##...##..........##.##..######...",
    ".........................#####....................................................",
    "..................................................................................",
};

class TitleTextTest : public MainLoopTest {
 protected:
  // The screen from (x, y) on, row by row against kProgram2, in its characters
  // and '?' for any other colour.
  void ExpectTitleAt(int x, int y, const char* what) {
    for (std::size_t row = 0; row < kProgram2.size(); ++row) {
      std::string seen;
      for (std::size_t column = 0; column < kProgram2[row].size(); ++column) {
        const uint8_t colour = Screen(x + static_cast<int>(column), y + static_cast<int>(row));
        seen += colour == COLOUR_WHITE ? '#' : colour == COLOUR_BLUE ? '.' : '?';
      }
      EXPECT_EQ(seen, kProgram2[row]) << what << ", row " << y + static_cast<int>(row);
    }
  }
};

TEST_F(TitleTextTest, TheTitleIsTheBiosFontsGlyphsWhereTheLayoutPutsIt) {
  // Content X1 50, Y1 50 at start-up: the text from column 75 on row 36.
  Pass(240, 172);
  ExpectTitleAt(74, 35, "start-up window");

  // Maximized: the text centred on the full-width title bar, from column 110 on row 5.
  Pass(190, 40, true);
  Pass(190, 40, false);
  ASSERT_EQ(Window(4).Maximized, 1);
  Pass(240, 172);
  ExpectTitleAt(109, 4, "maximized");
}

}  // namespace
}  // namespace fex
