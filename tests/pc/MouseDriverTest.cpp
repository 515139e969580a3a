#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "pc/MouseDriver.h"
#include "tests/pc/PixelMap.h"

namespace fex {
namespace {

using test::PixelMap;

// A shape from per-row screen and cursor mask words (rows not given are
// see-through), laid out as the driver takes it: little-endian words.
std::array<uint8_t, 64> Shape(std::vector<std::pair<uint16_t, uint16_t>> rows) {
  std::array<uint8_t, 64> shape{};
  for (int row = 0; row < 16; ++row) {
    const auto [screen, cursor] = row < static_cast<int>(rows.size())
                                      ? rows[row]
                                      : std::pair<uint16_t, uint16_t>{0xFFFF, 0x0000};
    shape[2 * row] = static_cast<uint8_t>(screen & 0xFF);
    shape[2 * row + 1] = static_cast<uint8_t>(screen >> 8);
    shape[32 + 2 * row] = static_cast<uint8_t>(cursor & 0xFF);
    shape[32 + 2 * row + 1] = static_cast<uint8_t>(cursor >> 8);
  }
  return shape;
}

class MouseComposite : public ::testing::Test {
 protected:
  PixelMap Seen() {
    mouse.Composite(screen, out);
    return test::PixelsOtherThan(out, 150);
  }
  MouseDriver mouse;
  std::array<uint8_t, kLayerBytes> screen = [] {
    std::array<uint8_t, kLayerBytes> s{};
    s.fill(150);
    return s;
  }();
  std::array<uint8_t, kLayerBytes> out{};
};

TEST_F(MouseComposite, AndWithTheScreenMaskThenXorWithTheCursorMask) {
  // Row 0, columns 0..3 and again 12..15 (one in each byte of the mask
  // words): screen mask bits 0 0 1 1, cursor mask bits 0 1 0 1; the rest of
  // the row and the other rows see through.
  mouse.SetShape(0, 0, Shape({{0x3FF3, 0x5005}}));
  mouse.Show();
  mouse.Report(20, 5, false);  // screen pixel (10, 5)
  for (int x : {0, 1, 2, 3, 12, 13, 14, 15}) {
    screen[5 * 320 + 10 + x] = static_cast<uint8_t>(0x21 + (x % 4));
  }
  EXPECT_EQ(Seen(), (PixelMap{{{10, 5}, 0x00},  // black
                              {{11, 5}, 0x0F},  // white
                              {{12, 5}, 0x23},  // see-through
                              {{13, 5}, 0x2B},  // inverted: 0x24 ^ 0x0F
                              {{22, 5}, 0x00},  // and again
                              {{23, 5}, 0x0F},
                              {{24, 5}, 0x23},
                              {{25, 5}, 0x2B}}));
}

struct PlaceCase {
  const char* name;
  int16_t driverX, driverY, hotX, hotY;
  PixelMap black;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const PlaceCase& c, std::ostream* os) {
  *os << c.name;
}

class MousePlacement : public MouseComposite, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(MousePlacement, DrawsAtThePositionLessTheHalvedHotSpotClipped) {
  // Solid black 16 x 16 except the top-left pixel, which sees through, so
  // each case says where the pointer's corner and its extent landed.
  std::vector<std::pair<uint16_t, uint16_t>> rows(16, {0x0000, 0x0000});
  rows[0] = {0x8000, 0x0000};
  const PlaceCase& c = GetParam();
  mouse.SetShape(c.hotX, c.hotY, Shape(rows));
  mouse.Report(c.driverX, c.driverY, false);
  mouse.Show();
  const PixelMap seen = Seen();
  for (const auto& [point, colour] : c.black) {
    EXPECT_EQ(seen.count(point), 1u) << point.first << ", " << point.second;
  }
  EXPECT_EQ(seen.size(), c.black.size());
}

PixelMap Black(const std::vector<std::pair<int, int>>& points) {
  return test::InColour(points, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Places, MousePlacement,
    ::testing::Values(
        // At (318, 199): only the pointer's second pixel of its top row is on the screen.
        PlaceCase{"BottomRight", 637, 199, 0, 0, Black({{319, 199}})},
        // Hot spot (15, 15) in pixels, (30, 15) in driver units, at (0, 0): the
        // pointer's bottom-right pixel covers the screen's top-left.
        PlaceCase{"HotSpotPastTopLeft", 0, 0, 30, 15, Black({{0, 0}})},
        // Hot spot (14, 14) at (0, 0): a 2 x 2 block, its top-left not see-through.
        PlaceCase{"TwoByTwo", 1, 0, 28, 14, Black({{0, 0}, {1, 0}, {0, 1}, {1, 1}})},
        // At (318, 198) without a hot spot the see-through corner lands on the screen.
        PlaceCase{"NearBottomRight", 636, 198, 0, 0, Black({{319, 198}, {318, 199}, {319, 199}})}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(MouseComposite, HiddenPointerLeavesThePictureAsItIs) {
  mouse.SetShape(0, 0, Shape({{0x0000, 0x0000}}));
  mouse.Report(100, 100, false);
  EXPECT_TRUE(Seen().empty());
  mouse.Show();
  EXPECT_FALSE(Seen().empty());
  mouse.Hide();
  EXPECT_TRUE(Seen().empty());
}

TEST_F(MouseComposite, TheDriversOwnArrowHasABlackTipAndAWhiteBody) {
  mouse.Reset();
  mouse.Show();
  mouse.Report(200, 100, false);
  const PixelMap seen = Seen();
  EXPECT_EQ(seen.at({100, 100}), 0);      // the tip is the hot spot
  EXPECT_EQ(seen.count({115, 115}), 0u);  // the far corner sees through
  EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](const auto& p) { return p.second == 15; }));
  for (const auto& [point, colour] : seen) {
    EXPECT_TRUE(point.first >= 100 && point.first < 116 && point.second >= 100 &&
                point.second < 116);
  }
}

TEST(MouseDriver, ReportsAreClampedToTheRange) {
  const struct {
    int16_t x, y, clampedX, clampedY;
  } cases[] = {{0, 0, 0, 0},   {639, 199, 639, 199},    {640, 200, 639, 199},
               {-1, -1, 0, 0}, {-32768, 32767, 0, 199}, {321, 57, 321, 57}};
  MouseDriver mouse;
  for (const auto& c : cases) {
    mouse.Report(c.x, c.y, true);
    EXPECT_EQ(mouse.DriverX(), c.clampedX);
    EXPECT_EQ(mouse.DriverY(), c.clampedY);
    EXPECT_TRUE(mouse.LeftDown());
  }
}

TEST(MouseDriver, ResetKeepsVisibility) {
  MouseDriver mouse;
  mouse.Show();
  mouse.SetShape(8, 2, std::array<uint8_t, 64>{});
  mouse.Reset();
  EXPECT_TRUE(mouse.Visible());
  EXPECT_EQ(mouse.HotX(), 0);
  EXPECT_EQ(mouse.HotY(), 0);
  mouse.Hide();
  mouse.Reset();
  EXPECT_FALSE(mouse.Visible());
}

}  // namespace
}  // namespace fex
