#pragma once

#include <string>

#include "pointer/PointerShapes.h"
#include "shell/System.h"
#include "tools/soak/WholeComposition.h"

namespace fex {

// What the soak holds the shell to after every pass, and what it carries from
// one pass to the next to do so.
class Invariants {
 public:
  // Empty while every invariant holds; otherwise the first broken one, said
  // plainly:
  //  - the ZOrderList holds each program in use exactly once, each with the
  //    ZPos of its place, and nothing past ProgramCount;
  //  - every window of a program in use has Width and Height that agree with
  //    its corners, a NormalRect within the size limits, and shows NormalRect
  //    or, maximized, the whole desktop below the top bar;
  //  - the press latch and the drag never outlive the button, and a drag is
  //    on the front window;
  //  - the damaged composition equals a whole composition from the layers:
  //    the backdrop, the frame and the screen, byte for byte (a held title
  //    button's faces aside), and the screen is the frame; after every
  //    pass, since a missed damage can be drawn over a pass later (it makes
  //    a soak pass about eight times dearer: 10^6 passes take about 50 s on
  //    two cores);
  //  - the pointer shape changes only in a pass whose region changed, and
  //    then to the slot that region shows, with its bytes and hot spot on the
  //    driver.
  std::string Broken(const System& system);

 private:
  PointerSlot installed_{};
  WholeComposition whole_;
};

}  // namespace fex
