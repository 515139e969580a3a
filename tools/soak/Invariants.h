#pragma once

#include <string>

#include "pointer/PointerShapes.h"
#include "shell/System.h"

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
  //  - the pointer shape changes only in a pass whose region changed, and
  //    then to the slot that region shows, with its bytes and hot spot on the
  //    driver.
  std::string Broken(const System& system);

 private:
  PointerSlot installed_{};
};

}  // namespace fex
