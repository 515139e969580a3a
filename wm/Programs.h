#pragma once

// Programs and their front-to-back order, and the two ways the order changes:
// a program brought to the front, and Tab. The front program is at position 1
// of the ZOrderList; its first window is the front window.

#include <cstdint>
#include <string_view>

#include "pc/YesNo.h"
#include "tables/Desktop.h"
#include "wm/Interaction.h"

namespace fex {

// -1 when created (with three windows, brought to the front); 0 when ten exist.
int16_t CreateProgram(Desktop& desktop, std::string_view name, int16_t argValue,
                      std::string_view argText, std::string_view argData);
// The lowest program number not in use, or 11 when all ten are.
int16_t FirstFreeProgramSlot(const Tables& tables);
// Makes p the front program and repaints the desktop.
void BringToFront(Desktop& desktop, int16_t program);
// Tab: the back-most program comes to the front, so repeated presses visit
// every program in turn. When that changes the front program while a move, a
// resize or a held title button is under way, the interaction ends there: its
// snapshot belongs to the old front window. The press stays taken up until the
// button is released, and no release action runs.
void ApplyTabRule(Desktop& desktop, Interaction& interaction);
// The program whose first window's box holds (x, y), front first; 0 for none.
int16_t FindProgramAt(const Tables& tables, int16_t x, int16_t y);

}  // namespace fex
