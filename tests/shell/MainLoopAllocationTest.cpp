// Nothing in a pass allocates memory: the allocations made while a pass runs
// are counted.

#include "pc/Keyboard.h"
#include "tests/shell/MainLoopFixture.h"
#include "tests/support/AllocationCounter.h"

namespace fex {
namespace {

class PassAllocationTest : public MainLoopTest {
 protected:
  long AllocationsOfPass(int x, int y, bool down) {
    host_.SetMouse(x, y);
    host_.SetLeftButton(down);
    const long before = AllocationsSoFar();
    shell_.RunPass();
    return AllocationsSoFar() - before;
  }
};

TEST_F(PassAllocationTest, NoPassAllocates) {
  Place(4, 100, 60, 179, 119);
  const struct {
    Point at;
    bool down;
    const char* key;
  } passes[] = {
      {{5, 5}, false, nullptr},   {{98, 80}, false, "a"},        // pointer change, a key
      {{98, 80}, true, nullptr},  {{60, 80}, true, nullptr},     // resize
      {{60, 80}, false, nullptr}, {{130, 50}, true, nullptr},    // move
      {{140, 60}, true, "\t"},    {{140, 60}, false, nullptr},   // Tab ends it
      {{190, 45}, true, nullptr}, {{120, 45}, true, nullptr},    // a title button held
      {{190, 45}, true, nullptr}, {{190, 45}, false, nullptr},   // maximize
      {{310, 5}, true, nullptr},  {{310, 5}, false, nullptr},    // restore
      {{150, 130}, true, "\t"},   {{150, 130}, false, nullptr},  // Tab, the click rule
      {{5, 5}, false, "\x1b"},
  };
  for (const auto& p : passes) {
    SCOPED_TRACE(::testing::Message() << p.at.x << ", " << p.at.y << (p.down ? " down" : " up"));
    if (p.key != nullptr) {
      host_.PushKey(p.key);
    }
    EXPECT_EQ(AllocationsOfPass(p.at.x, p.at.y, p.down), 0);
  }
  EXPECT_EQ(Order(), (std::vector<int16_t>{1, 2}));
}

}  // namespace
}  // namespace fex
