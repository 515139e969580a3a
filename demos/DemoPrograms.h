#pragma once

// The demonstration programs the desktop starts with: what each one is and
// what it does every pass. Another demonstration program is one more entry in
// kDemoPrograms (DemoPrograms.cpp).

#include "pc/Kit.h"
#include "pc/Random.h"
#include "tables/Desktop.h"

namespace fex {

// Creates every demonstration program, in order, on the desktop start-up laid
// out; they are the first programs, so entry i becomes program i + 1.
void CreateDemoPrograms(Desktop& desktop);
// One pass of every demonstration program, each drawing into its own first
// window's content layer.
void RunDemoPrograms(Kit& kit, Random& random);

}  // namespace fex
