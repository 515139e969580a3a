/*
 * Remembers the pointer and button a script last set and reports them to the mouse driver, both
 * when a command changes them and on every BeforePass call; keys go straight to the keyboard.
 */
#include "script/ScriptInput.h"

#include <algorithm>

#include "pc/LayerGeometry.h"

namespace fex {

void ScriptInput::Take(const ReplayCommand& command, Host& host) {
  switch (command.verb) {
    case ReplayVerb::Mouse:
      mouse_ = {command.x, command.y};
      BeforePass(host);
      break;
    case ReplayVerb::Down:
    case ReplayVerb::Up:
      leftDown_ = command.verb == ReplayVerb::Down;
      BeforePass(host);
      break;
    case ReplayVerb::Key:
      host.Keys().Push(command.text);
      break;
    default:
      break;
  }
}

void ScriptInput::BeforePass(Host& host) const {
  MouseDriver& mouse = host.Mouse();
  if (mouse_) {
    // Screen pixels, clamped to the screen as a driver clamps; two driver units a pixel.
    const int x = std::clamp((*mouse_)[0], 0, kLayerWidth - 1);
    const int y = std::clamp((*mouse_)[1], 0, kLayerHeight - 1);
    // The button is passed as the driver has it, so a move is reported before a button change.
    mouse.Report(static_cast<int16_t>(2 * x), static_cast<int16_t>(y), mouse.LeftDown());
  }
  mouse.Report(mouse.DriverX(), mouse.DriverY(), leftDown_);
}

}  // namespace fex
