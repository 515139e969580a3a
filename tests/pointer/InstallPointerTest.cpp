#include "pointer/InstallPointer.h"

#include <gtest/gtest.h>

#include "hosts/headless/HeadlessHost.h"

namespace fex {
namespace {

TEST(InstallPointer, HandsTheSlotBytesToTheDriverWithTheSlotHotSpot) {
  // The driver counts two units per screen column, so its hot x is doubled.
  const struct {
    PointerSlot slot;
    int16_t driverHotX;
    int16_t driverHotY;
  } cases[] = {
      {POINTER_ARROW, 0, 0},      {POINTER_HORIZONTAL, 6, 3}, {POINTER_VERTICAL, 4, 5},
      {POINTER_DIAGONAL_1, 4, 4}, {POINTER_DIAGONAL_2, 4, 4},
  };
  for (const auto& c : cases) {
    HeadlessHost host;
    Kit kit(host);
    ASSERT_EQ(kit.InitLayers(33, 0), KIT_READY);
    PointerShapes pointers;
    for (int16_t slot = 1; slot <= POINTER_SLOTS; ++slot) {
      // Each slot's bytes tell which slot they are.
      for (std::size_t i = 0; i < 64; ++i) {
        pointers.Slots[static_cast<std::size_t>(slot)][i] = static_cast<uint8_t>(slot * 64 + i);
      }
    }

    InstallPointer(kit, pointers, c.slot);

    SCOPED_TRACE(static_cast<int>(c.slot));
    EXPECT_EQ(host.Mouse().Shape(), pointers.Slots[SlotIndex(c.slot)]);
    EXPECT_EQ(host.Mouse().HotX(), c.driverHotX);
    EXPECT_EQ(host.Mouse().HotY(), c.driverHotY);
    EXPECT_EQ(pointers.Installed, c.slot);
  }
}

}  // namespace
}  // namespace fex
