/*
 * Walks the packed input with a byte position, feeding commands to the host until a `pass` gives a
 * count to play down. The same bytes, read again from the start, give the script lines for what
 * was fed.
 */
#include "script/SessionPlayer.h"

#include <algorithm>

#include "pc/KeyNames.h"

namespace fex {

void SessionPlayer::BeforeStartUp(Host& host) {
  TakeUpToPass(host);
}

bool SessionPlayer::BeforePass(Host& host) {
  if (AtEnd()) {
    return false;
  }
  if (left_ == 0) {
    TakeUpToPass(host);
  }
  --left_;
  ++played_;
  input_.BeforePass(host);
  return true;
}

void SessionPlayer::TakeUpToPass(Host& host) {
  // `left_` is tested before Read, which would otherwise step past a command that is never fed. A
  // `pass` of 0 leaves it at 0, so the loop goes on.
  while (left_ == 0 && session_->input.Read(next_, command_)) {
    if (command_.verb == ReplayVerb::Pass) {
      left_ = command_.x;
    } else {
      input_.Take(command_, host);
    }
  }
}

std::vector<std::string> SessionPlayer::FedLines(bool& leftDown) const {
  std::vector<std::string> lines;
  leftDown = false;
  int64_t passes = 0;
  ReplayCommand command;
  for (std::size_t at = 0; at < next_ && session_->input.Read(at, command);) {
    switch (command.verb) {
      case ReplayVerb::Mouse:
        lines.push_back("mouse " + std::to_string(command.x) + " " + std::to_string(command.y));
        break;
      case ReplayVerb::Down:
      case ReplayVerb::Up:
        leftDown = command.verb == ReplayVerb::Down;
        lines.emplace_back(leftDown ? "down" : "up");
        break;
      case ReplayVerb::Key:
        // A session's keys were read by their names.
        if (const std::optional<std::string> name = KeyNameForText(command.text)) {
          lines.push_back("key " + *name);
        }
        break;
      case ReplayVerb::Pass: {
        // The last `pass` may be partly played: with 3 passes before it and `played_` at 7, `pass
        // 10` becomes `pass 4`. Taken but not begun, it gives no line.
        const int64_t some = std::min<int64_t>(command.x, played_ - passes);
        passes += some;
        if (some > 0) {
          lines.push_back(some == 1 ? "pass" : "pass " + std::to_string(some));
        }
        break;
      }
      default:
        break;
    }
  }
  return lines;
}

}  // namespace fex
