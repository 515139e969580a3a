#pragma once

#include "tables/Desktop.h"
#include "wm/Interaction.h"

namespace fex {

// Tab: the back-most program comes to the front, so repeated presses visit
// every program in turn. When that changes the front program while a move, a
// resize or a held title button is under way, the interaction ends there: its
// snapshot belongs to the old front window. The press stays taken up until the
// button is released, and no release action runs.
void ApplyTabRule(Desktop& desktop, Interaction& loop);

}  // namespace fex
