/*
 * Checks GetSprite and PutSprite by copying a small picture from layer 4 into a word buffer and
 * putting it onto other layers. The buffer holds width and height as two words, then the rows
 * packed one byte per pixel. Puts skip colour 0 until SetSolidPut is called. PixelsOtherThan
 * reduces a target layer to the pixels that differ from its background, so comparing it with an
 * expected map also shows that nothing else was touched.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "hosts/headless/HeadlessHost.h"
#include "pc/Kit.h"
#include "tests/pc/PixelMap.h"

namespace fex {
namespace {

using test::PixelMap;
using test::PixelsOtherThan;

// Layer 4 holds a 3 x 2 picture at (1, 1):   1 2 3
//                                             4 0 6
class KitSprite : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(kit.InitLayers(4, 0), 0);
    const int picture[2][3] = {{1, 2, 3}, {4, 0, 6}};
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 3; ++x) {
        kit.PutPixel(4, static_cast<int16_t>(1 + x), static_cast<int16_t>(1 + y),
                     static_cast<int16_t>(picture[y][x]));
      }
    }
    // The corners are inclusive: (1, 1) to (3, 2) is 3 x 2 pixels.
    kit.GetSprite(4, 1, 1, 3, 2, buffer);
  }
  const uint8_t* Bytes() const { return reinterpret_cast<const uint8_t*>(buffer.data()); }

  HeadlessHost host;
  Kit kit{host};
  // A whole layer needs 2 header words and 32000 words of pixels, 32002 in all, so one word is
  // spare. The 0xEE filling shows which bytes GetSprite left alone.
  std::vector<uint16_t> buffer = std::vector<uint16_t>(32003, 0xEEEE);
};

TEST_F(KitSprite, GetSpriteWritesWidthHeightThenTheRows) {
  EXPECT_EQ(buffer[0], 3);
  EXPECT_EQ(buffer[1], 2);
  // The two header words take bytes 0 to 3, so the 3 * 2 pixels are bytes 4 to 9.
  const std::vector<uint8_t> pixels(Bytes() + 4, Bytes() + 10);
  EXPECT_EQ(pixels, (std::vector<uint8_t>{1, 2, 3, 4, 0, 6}));
  EXPECT_EQ(Bytes()[10], 0xEE);  // nothing after the picture
}

TEST_F(KitSprite, TransparentPutKeepsWhatIsUnderColourZero) {
  kit.FillBox(1, 0, 0, 319, 199, 9);
  kit.PutSprite(1, 10, 20, buffer);
  // (11, 21) is absent because the picture's colour 0 left the background's 9 there.
  EXPECT_EQ(PixelsOtherThan(kit.LayerPixels(1), 9),
            (PixelMap{{{10, 20}, 1}, {{11, 20}, 2}, {{12, 20}, 3}, {{10, 21}, 4}, {{12, 21}, 6}}));
}

TEST_F(KitSprite, SolidPutCopiesColourZeroToo) {
  kit.SetSolidPut();
  kit.FillBox(1, 0, 0, 319, 199, 9);
  kit.PutSprite(1, 10, 20, buffer);
  EXPECT_EQ(PixelsOtherThan(kit.LayerPixels(1), 9), (PixelMap{{{10, 20}, 1},
                                                              {{11, 20}, 2},
                                                              {{12, 20}, 3},
                                                              {{10, 21}, 4},
                                                              {{11, 21}, 0},
                                                              {{12, 21}, 6}}));
}

struct PutCase {
  const char* name;
  int16_t x, y;
  PixelMap expected;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const PutCase& c, std::ostream* os) {
  *os << c.name;
}

class PutSpriteClipping : public KitSprite, public ::testing::WithParamInterface<PutCase> {};

TEST_P(PutSpriteClipping, ShowsOnlyThePartOnTheLayer) {
  kit.SetSolidPut();
  kit.FillBox(1, 0, 0, 319, 199, 9);
  kit.PutSprite(1, GetParam().x, GetParam().y, buffer);
  EXPECT_EQ(PixelsOtherThan(kit.LayerPixels(1), 9), GetParam().expected);
}

// At x = -1 the first column is lost and 2 3 over 0 6 remain. FarAway uses the ends of int16_t,
// where y plus the height no longer fits in 16 bits.
INSTANTIATE_TEST_SUITE_P(
    Edges, PutSpriteClipping,
    ::testing::Values(
        PutCase{"Left", -1, 0, {{{0, 0}, 2}, {{1, 0}, 3}, {{0, 1}, 0}, {{1, 1}, 6}}},
        PutCase{"Right", 318, 0, {{{318, 0}, 1}, {{319, 0}, 2}, {{318, 1}, 4}, {{319, 1}, 0}}},
        PutCase{"Top", 0, -1, {{{0, 0}, 4}, {{1, 0}, 0}, {{2, 0}, 6}}},
        PutCase{"Bottom", 0, 199, {{{0, 199}, 1}, {{1, 199}, 2}, {{2, 199}, 3}}},
        PutCase{"BottomRightCorner", 319, 199, {{{319, 199}, 1}}}, PutCase{"WhollyLeft", -3, 0, {}},
        PutCase{"WhollyRight", 320, 0, {}}, PutCase{"WhollyAbove", 0, -2, {}},
        PutCase{"WhollyBelow", 0, 200, {}}, PutCase{"FarAway", -32768, 32767, {}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(KitSprite, WholeLayerRoundTrip) {
  kit.DrawLine(4, 0, 0, 319, 199, 77);
  kit.GetSprite(4, 0, 0, 319, 199, buffer);
  EXPECT_EQ(buffer[0], 320);
  EXPECT_EQ(buffer[1], 200);
  kit.SetSolidPut();
  kit.PutSprite(2, 0, 0, buffer);
  const auto from = kit.LayerPixels(4);
  const auto to = kit.LayerPixels(2);
  EXPECT_TRUE(std::equal(from.begin(), from.end(), to.begin()));
}

TEST_F(KitSprite, BuffersAreNeverOverrun) {
  // A buffer with room for the header and four pixels, inside a larger block.
  std::vector<uint16_t> block(10, 0xEEEE);
  // Four words are 8 bytes, but the header and six pixels need 10. A debug build stops in a child
  // process, while a release build runs the call here, which is when the next line can catch an
  // overrun.
  EXPECT_DEBUG_DEATH(kit.GetSprite(4, 1, 1, 3, 2, std::span(block).first(4)), "");
  EXPECT_EQ(block[4], 0xEEEE);
  // A header that claims more rows than the buffer holds puts only what is there.
  const std::vector<uint16_t> truncated = {3, 2, 0x0201, 0x0303};  // one row: 1 2 3
  kit.SetSolidPut();
  kit.PutSprite(1, 0, 0, truncated);
  EXPECT_EQ(PixelsOtherThan(kit.LayerPixels(1)), (PixelMap{{{0, 0}, 1}, {{1, 0}, 2}, {{2, 0}, 3}}));
}

TEST_F(KitSprite, GetSpriteOffTheLayerStopsDebugBuildsAndIsClippedOtherwise) {
  EXPECT_DEBUG_DEATH(kit.GetSprite(4, 318, 1, 321, 1, buffer), "");
#ifdef NDEBUG
  // Columns 318 to 321 are cut to 318 and 319, hence width 2. In debug the call runs in a child
  // process and this buffer keeps SetUp's sprite, so only release builds can check it.
  EXPECT_EQ(buffer[0], 2);
  EXPECT_EQ(buffer[1], 1);
#endif
}

}  // namespace
}  // namespace fex
