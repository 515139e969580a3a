#pragma once

// A kit on a headless host with every layer allocated, the tables to draw
// from, and ways to look at what was drawn. The host keeps each presented
// screen together with whether the pointer was showing at that moment.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/headless/HeadlessHost.h"
#include "pc/Kit.h"
#include "render/FrameGeometry.h"
#include "render/Layers.h"
#include "tables/Desktop.h"
#include "wm/WindowTable.h"

namespace fex {

struct Presentation {
  bool pointerVisible;
  std::vector<uint8_t> screen;
};

class RecordingHost : public HeadlessHost {
 public:
  void Present(std::span<const uint8_t, kLayerBytes> screen, LayerRect changed) override {
    HeadlessHost::Present(screen, changed);
    log.push_back({Mouse().Visible(), {screen.begin(), screen.end()}});
  }
  std::vector<Presentation> log;
};

// The screen went from `before` to `after` changing only while the pointer was
// hidden, and the pointer was shown again at the end.
inline void ExpectScreenChangedOnlyWhilePointerHidden(const std::vector<Presentation>& log,
                                                      const std::vector<uint8_t>& before,
                                                      const std::vector<uint8_t>& after) {
  std::vector<uint8_t> shown = before;
  for (const Presentation& p : log) {
    if (p.screen != shown) {
      EXPECT_FALSE(p.pointerVisible);
      shown = p.screen;
    }
  }
  ASSERT_FALSE(log.empty());
  EXPECT_TRUE(log.back().pointerVisible);
  EXPECT_EQ(log.back().screen, after);
}

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(kit.InitLayers(LAYER_COUNT, 0), KIT_READY);
    ASSERT_TRUE(kit.EnterGraphicsMode());
    kit.SetSolidPut();
    kit.FillBox(WALLPAPER_LAYER, 0, 0, 319, 199, 150);
    kit.ShowPointer();
    host.log.clear();
  }

  uint8_t At(int16_t layer, int x, int y) const {
    return kit.LayerPixels(layer)[static_cast<std::size_t>(y) * 320 + x];
  }
  std::vector<uint8_t> Copy(int16_t layer) const {
    const auto pixels = kit.LayerPixels(layer);
    return {pixels.begin(), pixels.end()};
  }
  void Fill(int16_t layer, int16_t colour) { kit.FillBox(layer, 0, 0, 319, 199, colour); }

  // The pixels of columns x1..x2, rows y1..y2 that are not `colour`, listed for the failure
  // message.
  ::testing::AssertionResult AllAre(int16_t layer, int x1, int y1, int x2, int y2,
                                    int colour) const {
    std::string wrong;
    int count = 0;
    for (int y = y1; y <= y2; ++y) {
      for (int x = x1; x <= x2; ++x) {
        if (At(layer, x, y) != colour && count++ < 8) {
          wrong += " (" + std::to_string(x) + "," + std::to_string(y) +
                   ")=" + std::to_string(At(layer, x, y));
        }
      }
    }
    if (count == 0) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << count << " pixels are not " << colour << ":" << wrong;
  }

  // Compares a block of the layer with a picture, where it lies on the layer: K black, B blue, L
  // light grey, D dark grey, W white, '.' the wallpaper; any other character is not checked.
  ::testing::AssertionResult Shows(int16_t layer, int left, int top,
                                   const std::vector<std::string>& picture) const {
    std::string wrong;
    for (std::size_t row = 0; row < picture.size(); ++row) {
      for (std::size_t column = 0; column < picture[row].size(); ++column) {
        int expected = -1;
        switch (picture[row][column]) {
          case 'K':
            expected = 0;
            break;
          case 'B':
            expected = 1;
            break;
          case 'L':
            expected = 7;
            break;
          case 'D':
            expected = 8;
            break;
          case 'W':
            expected = 15;
            break;
          case '.':
            expected = 150;
            break;
          default:
            continue;
        }
        const int x = left + static_cast<int>(column);
        const int y = top + static_cast<int>(row);
        if (x < 0 || x >= 320 || y < 0 || y >= 200) {
          continue;  // the picture may reach past the layer
        }
        if (At(layer, x, y) != expected) {
          wrong += " (" + std::to_string(x) + "," + std::to_string(y) +
                   ")=" + std::to_string(At(layer, x, y)) + " not " + std::to_string(expected);
        }
      }
    }
    if (wrong.empty()) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << wrong;
  }

  // Program p at z-order position zpos: its first window at `shown`, its
  // other two at `hidden`, each window's content layer filled with its own colour.
  void AddProgram(int16_t p, int16_t zpos, Corners shown, Corners hidden,
                  std::string_view title = "Program") {
    Tables& t = desktop.tables;
    t.ProgramTable[p].InUse = YES;
    t.ProgramTable[p].ZPos = zpos;
    t.ZOrderList[zpos] = p;
    ++t.ProgramCount;
    for (int16_t k = 0; k < 3; ++k) {
      const auto n = static_cast<int16_t>(3 * p - 2 + k);
      const Corners c = k == 0 ? shown : hidden;
      CreateWindow(t, n, "P", title, 0, 0, c.x1, c.y1, c.x2, c.y2);
      Fill(static_cast<int16_t>(n + 3), ContentColour(n));
    }
  }
  void ClearTables() { desktop.tables = Tables{}; }
  static int16_t ContentColour(int16_t window) { return static_cast<int16_t>(100 + window); }

  RecordingHost host;
  Kit kit{host};
  Desktop desktop{kit};
};

}  // namespace fex
