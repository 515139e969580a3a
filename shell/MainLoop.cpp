// One pass of the main loop: the host's input taken, a key, the
// demonstration programs' pass, the desktop recomposed where it changed and
// shown, the pointer read, the front window taken, the hit test with its
// pointer, the button read and the mouse interaction advanced. The shell
// waits for nothing between passes: the host holds them to the display's
// 70 Hz when the pass takes its input.

#include "demos/DemoPrograms.h"
#include "pc/Keyboard.h"
#include "render/Composition.h"
#include "shell/Shell.h"
#include "wm/MouseInteraction.h"
#include "wm/PointerChoice.h"
#include "wm/Programs.h"

namespace fex {

namespace {

// The rest of the pass works with this window and these edges, even after a
// program is brought to the front later in the pass.
void TakeFrontWindow(const Tables& tables, Interaction& interaction) {
  interaction.FrontWindow = FirstWindowOf(tables.ZOrderList[1]);
  const WindowRect& rect = tables.WindowTable[interaction.FrontWindow].DisplayedRect;
  interaction.FrontX1 = rect.X1;
  interaction.FrontX2 = rect.X2;
  interaction.FrontY1 = rect.Y1;
  interaction.FrontY2 = rect.Y2;
}

}  // namespace

bool Shell::RunPass() {
  System& system = system_;
  Desktop& desktop = system.desktop;
  Interaction& interaction = system.interaction;
  Kit& kit = desktop.kit;
  ++passes_;

  // The mouse and keyboard as the host has them now; the pointer and the
  // button read below are this input's.
  system.platform.TakePassInput();
  // One key a pass; the others wait in the keyboard's queue.
  system.LastKey = system.platform.ReadKey();
  if (system.LastKey == kTabKey) {
    ApplyTabRule(desktop, interaction);
  }

  RunDemoPrograms(kit, system.random);
  ComposeBackdrop(desktop);
  PresentFrontWindow(desktop);

  interaction.PointerX = kit.MouseX();
  interaction.PointerY = kit.MouseY();
  TakeFrontWindow(desktop.tables, interaction);
  ChoosePointer(kit, system.pointers, interaction);
  interaction.ButtonDown = kit.MouseLeftButton();
  AdvanceInteraction(desktop, interaction);

  // The pass that reads Esc has run all of its steps.
  return system.LastKey != kEscKey;
}

}  // namespace fex
