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
  while (left_ == 0 && session_.input.Read(next_, command_)) {
    if (command_.verb == ReplayVerb::Pass) {
      left_ = command_.x;
    } else {
      input_.Take(command_, host);
    }
  }
}

}  // namespace fex
