// Counts the heap allocations of this test program, to show that the kit's
// calls in a pass of the main loop take no memory once the layers exist.

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "hosts/headless/HeadlessHost.h"
#include "pc/Kit.h"
#include "tests/support/AllocationCounter.h"

namespace fex {
namespace {

TEST(KitAllocation, APassOfKitCallsTakesNoHeapMemory) {
  HeadlessHost host;
  Kit kit(host);
  ASSERT_EQ(kit.InitLayers(33, 0), 0);
  ASSERT_TRUE(kit.EnterGraphicsMode());
  kit.SetSolidPut();
  std::vector<uint16_t> sprite(32003);
  const std::array<uint8_t, 64> shape{};
  host.SetMouse(100, 100);

  const long before = AllocationsSoFar();
  kit.DrawLine(4, 3, 7, 300, 150, 42);
  kit.FillBox(3, 0, 0, 319, 199, 150);
  kit.CopyLayer(3, 2);
  kit.CopyLayer(2, 1);
  kit.GetSprite(4, 0, 0, 150, 100, sprite);
  kit.PutSprite(1, 50, 50, sprite);
  kit.PrintText(1, "Program #1", 75, 36, 15);
  kit.PutPixel(1, 10, 10, 0);
  kit.HidePointer();
  kit.CopyLayer(1, 0);
  kit.ShowPointer();
  kit.SetPointerShape(3, 3, shape);
  kit.WaitRetrace(1);
  const int16_t x = kit.MouseX();
  const int16_t y = kit.MouseY();
  const int16_t button = kit.MouseLeftButton();
  const long taken = AllocationsSoFar() - before;

  EXPECT_EQ(taken, 0);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 100);
  EXPECT_EQ(button, 0);
}

}  // namespace
}  // namespace fex
