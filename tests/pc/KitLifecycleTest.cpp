/*
 * Takes a Kit through its life on a HeadlessHost: InitLayers checks the machine and returns 0 or
 * an error code, EnterGraphicsMode opens the host's display, and CloseKit gives both back. Each
 * test declares the host before the kit, because the kit works through it and has to be destroyed
 * first. Results are read from both sides, the kit's own state and what the host recorded.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>

#include "hosts/headless/HeadlessHost.h"
#include "pc/Kit.h"

namespace fex {
namespace {

struct InitCase {
  const char* name;
  MachineDescription machine;
  int16_t expected;
  // -1 stands for a mouse found and 0 for none; a failed initialisation also reports 0, even on a
  // machine that has one.
  int16_t mouseDetected;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const InitCase& c, std::ostream* os) {
  *os << c.name;
}

class InitLayersTest : public ::testing::TestWithParam<InitCase> {};

TEST_P(InitLayersTest, ChecksTheMachineInOrder) {
  const InitCase& c = GetParam();
  HeadlessHost host(c.machine);
  Kit kit(host);

  // With several things missing the earliest check decides the code: No386NorEmm lacks both and
  // gets 1, not 2.
  EXPECT_EQ(kit.InitLayers(33, 0), c.expected);
  EXPECT_EQ(kit.MouseDetected(), c.mouseDetected);
  EXPECT_EQ(kit.Initialised(), c.expected == 0);
  EXPECT_EQ(kit.LayerPixels(33).size(), c.expected == 0 ? 64000u : 0u);
}

MachineDescription Machine(bool has386, bool hasEmm, int16_t pages, bool hasMouse) {
  return MachineDescription{has386, hasEmm, pages, hasMouse};
}

// The page limit is tested on both sides: 33 layers at 4 pages each need 132, so 131 gives 3 and
// 132 gives 0.
INSTANTIATE_TEST_SUITE_P(
    Machines, InitLayersTest,
    ::testing::Values(InitCase{"Ready", Machine(true, true, 2048, true), 0, -1},
                      InitCase{"No386", Machine(false, true, 2048, true), 1, 0},
                      InitCase{"No386NorEmm", Machine(false, false, 0, true), 1, 0},
                      InitCase{"NoEmm", Machine(true, false, 2048, true), 2, 0},
                      InitCase{"OnePageShort", Machine(true, true, 131, true), 3, 0},
                      InitCase{"ExactlyEnough", Machine(true, true, 132, true), 0, -1},
                      InitCase{"NoMouse", Machine(true, true, 2048, false), 0, 0}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(KitLifecycle, SecondInitialisationIsRefusedUntilClosed) {
  // 132 pages hold exactly 33 layers, so initialising again after CloseKit
  // only works when every page came back.
  HeadlessHost host(MachineDescription{true, true, 132, true});
  Kit kit(host);
  ASSERT_EQ(kit.InitLayers(33, 0), 0);
  // The kit already holds its layers, so even the same request gets code 4 rather than a fresh
  // set.
  EXPECT_EQ(kit.InitLayers(33, 0), 4);

  kit.CloseKit();
  EXPECT_FALSE(kit.Initialised());
  EXPECT_TRUE(kit.LayerPixels(1).empty());
  EXPECT_EQ(kit.MouseDetected(), 0);
  EXPECT_EQ(kit.InitLayers(33, 0), 0);
}

TEST(KitLifecycle, LayersStartBlackAndOnlyTheRequestedOnesExist) {
  HeadlessHost host;
  Kit kit(host);
  kit.PutPixel(0, 5, 5, 9);  // the screen exists before InitLayers
  ASSERT_EQ(kit.InitLayers(4, 0), 0);
  for (int16_t layer = 1; layer <= 4; ++layer) {
    const auto pixels = kit.LayerPixels(layer);
    ASSERT_EQ(pixels.size(), 64000u) << "layer " << layer;
    EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](uint8_t p) { return p == 0; }))
        << "layer " << layer;
  }
  // Numbers just outside 0 to 4 give an empty span.
  EXPECT_TRUE(kit.LayerPixels(5).empty());
  EXPECT_TRUE(kit.LayerPixels(-1).empty());
  // InitLayers left the screen's contents alone: the pixel drawn before it is still at 5 * 320 + 5
  // = 1605.
  EXPECT_EQ(kit.LayerPixels(0)[5 * 320 + 5], 9);
}

TEST(KitLifecycle, EveryLayerStartsOnA4KBoundary) {
  // Layer copies are many times slower between layers a few bytes apart
  // modulo 4 KB, so the kit places them all on 4 KB boundaries.
  HeadlessHost host;
  Kit kit(host);
  ASSERT_EQ(kit.InitLayers(33, 0), 0);
  for (int16_t layer = 0; layer <= 33; ++layer) {
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(kit.LayerPixels(layer).data()) % 4096, 0u)
        << "layer " << layer;
  }
}

TEST(KitLifecycle, GraphicsModeOpensClearsAndPresentsTheScreen) {
  HeadlessHost host;
  Kit kit(host);
  ASSERT_EQ(kit.InitLayers(33, 0), 0);
  kit.PutPixel(0, 1, 1, 7);

  ASSERT_TRUE(kit.EnterGraphicsMode());
  EXPECT_TRUE(host.DisplayOpen());
  // Index 321 is the pixel (1, 1) set above, now cleared.
  EXPECT_EQ(kit.LayerPixels(0)[321], 0);
  // The count runs from the host's construction, so drawing, clearing and the mouse reset together
  // cost one present.
  EXPECT_EQ(host.Presents(), 1);
  // The mouse got the reset settings: the driver's own arrow at hot spot (0, 0).
  const auto& shape = host.Mouse().Shape();
  EXPECT_TRUE(std::any_of(shape.begin(), shape.end(), [](uint8_t b) { return b != 0; }));
  EXPECT_EQ(host.Mouse().HotX(), 0);

  kit.CloseKit();
  EXPECT_FALSE(host.DisplayOpen());
  EXPECT_FALSE(kit.InGraphicsMode());
}

TEST(KitLifecycle, NoDisplayMeansNoGraphicsMode) {
  HeadlessHost host;
  host.SetDisplayAvailable(false);
  Kit kit(host);
  ASSERT_EQ(kit.InitLayers(33, 0), 0);
  EXPECT_FALSE(kit.EnterGraphicsMode());
  EXPECT_FALSE(kit.InGraphicsMode());
  EXPECT_EQ(host.Presents(), 0);
}

TEST(KitLifecycle, CloseKitDoesNothingWhenNotInitialised) {
  HeadlessHost host;
  Kit kit(host);
  // Graphics mode does not need InitLayers, which lets the test reach an open display with no
  // layers for CloseKit to act on.
  ASSERT_TRUE(kit.EnterGraphicsMode());
  kit.CloseKit();
  EXPECT_TRUE(host.DisplayOpen());
  EXPECT_TRUE(kit.InGraphicsMode());
}

TEST(KitLifecycle, RetraceWaitsAddUp) {
  HeadlessHost host;
  Kit kit(host);
  kit.WaitRetrace(120);
  kit.WaitRetrace(1);
  EXPECT_EQ(host.RetracesWaited(), 121);
}

}  // namespace
}  // namespace fex
