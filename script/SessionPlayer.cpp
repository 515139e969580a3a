/*
 * Feeds a session's commands to the host until a `pass` leaves a count, then counts that down one
 * BeforePass call at a time.
 */
#include "script/SessionPlayer.h"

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
  // A `pass` of 0 keeps left_ at 0, so the loop goes on.
  while (left_ == 0 && next_ < session_.input.size()) {
    const ReplayCommand& command = session_.input[next_++];
    if (command.verb == ReplayVerb::Pass) {
      left_ = command.x;
    } else {
      input_.Take(command, host);
    }
  }
}

}  // namespace fex
