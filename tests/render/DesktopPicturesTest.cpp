// Writes the composed desktop to PNG files in the build tree, to be looked at:
// desktop.png (two overlapping windows, the front one active) and
// desktop-maximized.png (the front window maximized).

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <utility>

#include "RenderFixture.h"
#include "formats/IndexedPng.h"
#include "render/Colours.h"
#include "render/Composition.h"

namespace fex {
namespace {

const std::filesystem::path kPictures = FEXOS_RENDER_PICTURES_DIR;

class DesktopPicturesTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    AddProgram(1, 2, {30, 40, 180, 140}, {0, 0, 0, 0}, "Program #1");
    AddProgram(2, 1, {110, 80, 290, 180}, {0, 0, 0, 0}, "Program #2");
    // Something to recognise in each content picture, from its top-left corner.
    for (int16_t i = 0; i < 12; ++i) {
      kit.DrawLine(4, 0, static_cast<int16_t>(8 * i), 150, 100, static_cast<int16_t>(32 + 2 * i));
      kit.DrawLine(7, static_cast<int16_t>(15 * i), 0, 0, 180, static_cast<int16_t>(80 + 2 * i));
    }
    kit.PutPixel(7, 0, 0, 40);
  }

  // Writes the screen and checks that the file gives back its indices and the palette.
  void WriteScreen(const std::string& name) {
    const std::filesystem::path path = kPictures / name;
    ASSERT_TRUE(WriteLayerPng(path, kit.LayerPixels(SCREEN_LAYER)));
    const std::optional<IndexedPicture> read = ReadIndexedPng(path);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->width, 320);
    EXPECT_EQ(read->height, 200);
    EXPECT_EQ(read->pixels, Copy(SCREEN_LAYER));
    ASSERT_EQ(read->palette.size(), 256u);
    // The wallpaper (DAC 14, 21, 28) and the active title blue (DAC 0, 0, 42).
    EXPECT_EQ(read->palette[150].r, 56);
    EXPECT_EQ(read->palette[150].g, 85);
    EXPECT_EQ(read->palette[150].b, 113);
    EXPECT_EQ(read->palette[1].r, 0);
    EXPECT_EQ(read->palette[1].g, 0);
    EXPECT_EQ(read->palette[1].b, 170);
  }
};

TEST_F(DesktopPicturesTest, TwoOverlappingWindows) {
  ComposeBackdrop(desktop);
  PresentFrontWindow(desktop);
  WriteScreen("desktop.png");
  // Program 2's content whole, over program 1's where they overlap: its
  // top-left corner lies inside program 1's content.
  for (int16_t y = 80; y <= 180; ++y) {
    for (int16_t x = 110; x <= 290; ++x) {
      ASSERT_EQ(At(SCREEN_LAYER, x, y),
                At(7, static_cast<int16_t>(x - 110), static_cast<int16_t>(y - 80)))
          << x << "," << y;
    }
  }
  EXPECT_EQ(At(SCREEN_LAYER, 110, 80), 40);
  // Program 1's content where program 2's frame is well away.
  for (int16_t y = 40; y <= 140; ++y) {
    for (int16_t x = 30; x <= 95; ++x) {
      ASSERT_EQ(At(SCREEN_LAYER, x, y),
                At(4, static_cast<int16_t>(x - 30), static_cast<int16_t>(y - 40)))
          << x << "," << y;
    }
  }
  // The wallpaper where neither window is.
  for (const auto& [x, y] : {std::pair{5, 5}, {20, 190}, {310, 10}, {200, 30}, {10, 100}}) {
    EXPECT_EQ(At(SCREEN_LAYER, static_cast<int16_t>(x), static_cast<int16_t>(y)), COLOUR_WALLPAPER)
        << x << "," << y;
  }
  // Program 2's title bar in the active style, program 1's not.
  const auto screen = kit.LayerPixels(SCREEN_LAYER);
  auto rowHas = [&](int16_t y, int16_t x1, int16_t x2, uint8_t colour) {
    return std::any_of(screen.begin() + y * 320 + x1, screen.begin() + y * 320 + x2 + 1,
                       [colour](uint8_t c) { return c == colour; });
  };
  EXPECT_TRUE(rowHas(70, 110, 290, COLOUR_BLUE));
  EXPECT_FALSE(rowHas(30, 30, 100, COLOUR_BLUE));
}

TEST_F(DesktopPicturesTest, FrontWindowMaximized) {
  WindowRecord& front = desktop.tables.WindowTable[4];
  front.Maximized = 1;
  front.DisplayedRect = {320, 181, 0, 319, 19, 199};
  ComposeBackdrop(desktop);
  PresentFrontWindow(desktop);
  WriteScreen("desktop-maximized.png");
  // The title bar and the 320 x 181 picture cover the whole layer.
  const auto screen = kit.LayerPixels(SCREEN_LAYER);
  EXPECT_EQ(std::count(screen.begin(), screen.end(), 150), 0);
  EXPECT_EQ(At(SCREEN_LAYER, 0, 19), 40);
}

}  // namespace
}  // namespace fex
