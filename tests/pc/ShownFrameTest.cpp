// ShownFrame composes only the rows under the pointer and compares the rest
// straight from the screen, and only the rows the screen's damage and the
// pointer (now and as last shown) name: each step here checks the kept picture
// and the changed rows it reports against a whole composite made the plain way.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "pc/MouseDriver.h"
#include "pc/ShownFrame.h"

namespace fex {
namespace {

using Picture = std::array<uint8_t, kLayerBytes>;

struct Step {
  const char* what;
  int x, y;  // pointer position in screen pixels
  bool visible;
  bool pointerDrawn;
  std::vector<int> paintRows;           // screen rows that change before this step
  std::vector<int> rewrittenRows = {};  // written again with the same bytes
};

// A solid 16 x 16 block with its hot spot at (0, 0): every covered pixel is
// black, so any row of the pointer shows.
std::array<uint8_t, 64> SolidShape() {
  std::array<uint8_t, 64> shape{};
  return shape;
}

// The first and last columns in which the two pictures differ, or none.
std::optional<std::pair<int, int>> DifferingColumns(const Picture& a, const Picture& b) {
  std::optional<std::pair<int, int>> columns;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) {
      const int x = static_cast<int>(i % kLayerWidth);
      columns = columns ? std::pair{std::min(columns->first, x), std::max(columns->second, x)}
                        : std::pair{x, x};
    }
  }
  return columns;
}

// The first and last rows in which the two pictures differ, or none.
std::optional<std::pair<int, int>> DifferingRows(const Picture& a, const Picture& b) {
  std::optional<std::pair<int, int>> rows;
  for (int row = 0; row < kLayerHeight; ++row) {
    const auto* ra = a.data() + row * kLayerWidth;
    const auto* rb = b.data() + row * kLayerWidth;
    if (!std::equal(ra, ra + kLayerWidth, rb)) {
      rows = rows ? std::pair{rows->first, row} : std::pair{row, row};
    }
  }
  return rows;
}

TEST(ShownFrame, KeepsTheCompositeAndReportsExactlyTheRowsThatChanged) {
  const Step steps[] = {
      {"first frame", 100, 100, true, true, {}},
      {"nothing moved", 100, 100, true, true, {}},
      {"pointer one row down", 100, 101, true, true, {}},
      {"pointer half off the top", 50, 0, true, true, {}},
      {"pointer half off the bottom", 50, 190, true, true, {}},
      {"pointer in the last row", 319, 199, true, true, {}},
      {"a row far from the pointer changes", 319, 199, true, true, {20}},
      {"a row under the pointer changes", 319, 199, true, true, {199}},
      {"rows written again unchanged", 319, 199, true, true, {}, {3, 150}},
      {"rows far apart change, the pointer moves between", 100, 90, true, true, {10, 170}},
      {"a changed row inside unchanged damaged ones", 100, 90, true, true, {60}, {40, 80}},
      {"pointer hidden", 319, 199, false, true, {}},
      {"pointer shown again", 319, 199, true, true, {}},
      {"pointer not drawn by the host", 319, 199, true, false, {}},
      {"drawn again", 0, 0, true, true, {}},
  };
  Picture screen{};
  screen.fill(150);
  MouseDriver mouse;
  mouse.SetShape(0, 0, SolidShape());
  ShownFrame frame;
  Picture lastShown{};
  bool first = true;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    // The damage is the box of every row written, as the kit keeps it.
    LayerRect damage;
    for (const int row : step.paintRows) {
      screen[static_cast<std::size_t>(row) * kLayerWidth + 7] ^= 0x55;
      damage = damage.Join({7, static_cast<int16_t>(row), 7, static_cast<int16_t>(row)});
    }
    for (const int row : step.rewrittenRows) {
      damage = damage.Join({0, static_cast<int16_t>(row), 319, static_cast<int16_t>(row)});
    }
    mouse.Report(static_cast<int16_t>(2 * step.x), static_cast<int16_t>(step.y), false);
    step.visible ? mouse.Show() : mouse.Hide();

    Picture expected{};
    if (step.pointerDrawn) {
      mouse.Composite(screen, expected);
    } else {
      expected = screen;
    }
    const auto changed =
        first ? std::optional{std::pair{0, kLayerHeight - 1}} : DifferingRows(expected, lastShown);

    const bool shown = frame.Update(screen, damage, mouse, step.pointerDrawn);
    EXPECT_EQ(shown, changed.has_value());
    EXPECT_EQ(frame.Picture(), expected);
    if (shown && changed) {
      EXPECT_EQ(frame.FirstChangedRow(), changed->first);
      EXPECT_EQ(frame.LastChangedRow(), changed->second);
      // The columns said to have changed hold every pixel that did.
      const auto columns = first ? std::optional{std::pair{0, kLayerWidth - 1}}
                                 : DifferingColumns(expected, lastShown);
      ASSERT_TRUE(columns.has_value());
      EXPECT_LE(frame.FirstChangedColumn(), columns->first);
      EXPECT_GE(frame.LastChangedColumn(), columns->second);
    }
    lastShown = expected;
    first = false;
  }
}

TEST(ShownFrame, ForgetShowsTheWholePictureAgain) {
  Picture screen{};
  screen.fill(3);
  MouseDriver mouse;
  ShownFrame frame;
  EXPECT_TRUE(frame.Update(screen, {}, mouse, true));
  EXPECT_FALSE(frame.Update(screen, LayerRect::Whole(), mouse, true));
  frame.Forget();
  EXPECT_TRUE(frame.Update(screen, {}, mouse, true));
  EXPECT_EQ(frame.FirstChangedRow(), 0);
  EXPECT_EQ(frame.LastChangedRow(), kLayerHeight - 1);
}

}  // namespace
}  // namespace fex
