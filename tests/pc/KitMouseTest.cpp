/*
 * Checks how the kit and the host's mouse driver share the pointer. The driver counts two units
 * per screen pixel across, so the kit halves X when it reads a position and doubles the hot spot's
 * X when it sets a shape. The KitPointer tests compare the host's present count before and after a
 * call to see which calls redraw the display. The last test reads the host's key queue, with no
 * kit involved.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "hosts/headless/HeadlessHost.h"
#include "pc/Kit.h"

namespace fex {
namespace {

struct ReportCase {
  int16_t driverX, driverY;
  bool left;
  int16_t mouseX, mouseY, button;
};

TEST(KitMouse, PositionIsHalfTheDriverXAndClampedToTheScreen) {
  const ReportCase cases[] = {
      {0, 0, false, 0, 0, 0},   {101, 7, true, 50, 7, -1},      {639, 199, true, 319, 199, -1},
      {-5, -5, false, 0, 0, 0}, {700, 300, false, 319, 199, 0},
  };
  HeadlessHost host;
  Kit kit(host);
  ASSERT_EQ(kit.InitLayers(33, 0), 0);
  for (const ReportCase& c : cases) {
    // Clamping comes before halving: 700 becomes 639 and then 319, and 101 / 2 drops the half to
    // give 50. The button reads -1 when down and 0 when up.
    host.Mouse().Report(c.driverX, c.driverY, c.left);
    EXPECT_EQ(kit.MouseX(), c.mouseX) << c.driverX;
    EXPECT_EQ(kit.MouseY(), c.mouseY) << c.driverY;
    EXPECT_EQ(kit.MouseLeftButton(), c.button);
  }
}

TEST(KitMouse, EverythingIsZeroBeforeTheFirstReport) {
  HeadlessHost host;
  Kit kit(host);
  ASSERT_EQ(kit.InitLayers(33, 0), 0);
  EXPECT_EQ(kit.MouseX(), 0);
  EXPECT_EQ(kit.MouseY(), 0);
  EXPECT_EQ(kit.MouseLeftButton(), 0);
}

TEST(KitMouse, AMachineWithoutAMouseDriverReportsNothing) {
  HeadlessHost host(MachineDescription{true, true, 2048, false});
  Kit kit(host);
  ASSERT_EQ(kit.InitLayers(33, 0), 0);
  // The host can still be told of a movement and a press; the kit reports neither, because the
  // machine has no driver.
  host.SetMouse(100, 60);
  host.SetLeftButton(true);
  EXPECT_EQ(kit.MouseX(), 0);
  EXPECT_EQ(kit.MouseY(), 0);
  EXPECT_EQ(kit.MouseLeftButton(), 0);
  kit.ShowPointer();
  EXPECT_FALSE(host.Mouse().Visible());
}

TEST(HeadlessHostMouse, SetMouseClampsToTheScreenAndReportsDriverUnits) {
  HeadlessHost host;
  // 400 is held to 319 and then doubled, so the driver sees 638 rather than 639.
  host.SetMouse(400, -3);
  EXPECT_EQ(host.Mouse().DriverX(), 638);
  EXPECT_EQ(host.Mouse().DriverY(), 0);
  host.SetMouse(-1, 250);
  EXPECT_EQ(host.Mouse().DriverX(), 0);
  EXPECT_EQ(host.Mouse().DriverY(), 199);
  host.SetMouse(25, 30);
  host.SetLeftButton(true);  // the button leaves the position alone
  EXPECT_EQ(host.Mouse().DriverX(), 50);
  EXPECT_EQ(host.Mouse().DriverY(), 30);
  EXPECT_TRUE(host.Mouse().LeftDown());
}

class KitPointer : public ::testing::Test {
 protected:
  // A failed ASSERT in SetUp skips the test body, so the tests can rely on an open display and the
  // arrow already installed.
  void SetUp() override {
    ASSERT_EQ(kit.InitLayers(33, 0), 0);
    ASSERT_TRUE(kit.EnterGraphicsMode());
  }
  HeadlessHost host;
  Kit kit{host};
};

TEST_F(KitPointer, SetPointerShapeDoublesTheHotSpotXAndKeepsTheBytes) {
  std::array<uint8_t, 64> shape{};
  // Values up to 63 * 3 = 189 fit a byte and all differ, so a swapped or shifted byte would show.
  for (std::size_t i = 0; i < shape.size(); ++i) {
    shape[i] = static_cast<uint8_t>(i * 3);
  }
  kit.SetPointerShape(3, 5, shape);
  EXPECT_EQ(host.Mouse().HotX(), 6);
  EXPECT_EQ(host.Mouse().HotY(), 5);
  EXPECT_EQ(host.Mouse().Shape(), shape);
  EXPECT_FALSE(host.Mouse().Visible());  // shown or hidden as it was
}

TEST_F(KitPointer, PointerChangesArePresentedOnceEach) {
  const long before = host.Presents();
  kit.ShowPointer();
  EXPECT_TRUE(host.Mouse().Visible());
  EXPECT_EQ(host.Presents(), before + 1);
  kit.ShowPointer();  // already shown: nothing changes
  EXPECT_EQ(host.Presents(), before + 1);
  kit.SetPointerShape(0, 0, std::array<uint8_t, 64>{});
  EXPECT_EQ(host.Presents(), before + 2);
  kit.HidePointer();
  EXPECT_FALSE(host.Mouse().Visible());
  EXPECT_EQ(host.Presents(), before + 3);
}

TEST_F(KitPointer, ResetMouseInstallsTheArrowAndKeepsVisibility) {
  kit.SetPointerShape(7, 7, std::array<uint8_t, 64>{});
  kit.ShowPointer();
  kit.ResetMouse();
  EXPECT_TRUE(host.Mouse().Visible());
  EXPECT_EQ(host.Mouse().HotX(), 0);
  EXPECT_EQ(host.Mouse().HotY(), 0);
  const auto& shape = host.Mouse().Shape();
  EXPECT_TRUE(std::any_of(shape.begin(), shape.end(), [](uint8_t b) { return b != 0; }));
  kit.HidePointer();
  kit.ResetMouse();
  EXPECT_FALSE(host.Mouse().Visible());
}

TEST_F(KitPointer, CopyToTheScreenPresentsOnceAndLeavesThePointerOutOfItsBytes) {
  kit.FillBox(1, 0, 0, 319, 199, 150);
  kit.ShowPointer();
  host.SetMouse(10, 10);
  const long before = host.Presents();

  kit.CopyLayer(1, 0);
  EXPECT_EQ(host.Presents(), before + 1);
  const auto screen = kit.LayerPixels(0);
  EXPECT_TRUE(std::all_of(screen.begin(), screen.end(), [](uint8_t p) { return p == 150; }));

  // What the user sees does have the pointer at (10, 10).
  std::array<uint8_t, kLayerBytes> seen{};
  host.Mouse().Composite(std::span<const uint8_t, kLayerBytes>(screen.data(), kLayerBytes), seen);
  // The arrow's hot spot is (0, 0), so its tip falls exactly on the mouse position, byte 10 * 320
  // + 10 = 3210.
  EXPECT_NE(seen[10 * 320 + 10], 150);
}

TEST_F(KitPointer, CopyingALayerOntoItselfOrBetweenOffscreenLayersPresentsNothing) {
  const long before = host.Presents();
  // The screen is the target here, yet copying it onto itself changes no pixel and so needs no
  // present.
  kit.CopyLayer(0, 0);
  kit.CopyLayer(3, 2);
  kit.CopyLayer(2, 2);
  EXPECT_EQ(host.Presents(), before);
}

TEST(Keyboard, KeysComeOutOneAtATimeInTheOrderTyped) {
  HeadlessHost host;
  host.PushKey("\t");
  host.PushKey(ExtendedKey(scan::kUp));
  host.PushKey("\x1b");
  EXPECT_EQ(host.Keys().Read(), "\t");
  // The length is given because the key begins with a zero byte, where a plain C string would end;
  // the scan code 0x48 follows it.
  EXPECT_EQ(host.Keys().Read(), std::string("\0\x48", 2));
  EXPECT_EQ(host.Keys().Read(), "\x1b");
  // Reading an empty queue gives an empty string rather than waiting for a key.
  EXPECT_EQ(host.Keys().Read(), "");
  EXPECT_TRUE(host.Keys().Empty());
}

}  // namespace
}  // namespace fex
