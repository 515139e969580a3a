#pragma once

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "hosts/sdl/SdlHost.h"
#include "record/LiveSession.h"
#include "script/Session.h"
#include "script/SessionPlayer.h"

namespace fex {

// A session played in the window (--play): at 70 passes a second, paused
// and played on with Space, one pass at a time with Right, and live from its
// end or from Enter on. The host's keys and pointer reach the shell only
// once it is live.
class WindowPlayer {
 public:
  // doNow does what is asked while the session is paused.
  WindowPlayer(SdlHost& host, const Session* session,
               std::function<void(const std::vector<LiveRequest>&)> doNow)
      : host_(host), doNow_(std::move(doNow)) {
    if (session != nullptr) {
      player_.emplace(*session);
      host.PlaySession(session->setup.machine, session->setup.timeOfDay);
    }
  }

  void BeforeStartUp() {
    if (player_) {
      player_->BeforeStartUp(host_);
    }
  }

  void BeforePass() {
    while (Playing() && paused_ && steps_ == 0) {
      host_.WaitForRequest();
      TakePlayerRequests();
      doNow_(std::exchange(live_, {}));
      // A stop (the window closed, a signal) is read by the shell, live.
      if (host_.StopRequested() || !host_.Keys().Empty()) {
        GoLive();
      }
    }
    if (!Playing()) {
      return;
    }
    if (paused_) {
      --steps_;
    }
    if (!player_->BeforePass(host_)) {
      GoLive();  // the session's end
    }
  }

  std::vector<LiveRequest> Requests() {
    TakePlayerRequests();
    return std::exchange(live_, {});
  }

 private:
  bool Playing() const { return player_.has_value() && !live_now_; }

  void GoLive() {
    live_now_ = true;
    host_.SetShellInput(true);
  }

  void TakePlayerRequests() {
    for (const SdlHost::Request request : host_.TakeRequests()) {
      switch (request) {
        case SdlHost::Request::Screenshot:
          live_.push_back(LiveRequest::Screenshot);
          break;
        case SdlHost::Request::ScreenshotNoPointer:
          live_.push_back(LiveRequest::ScreenshotNoPointer);
          break;
        case SdlHost::Request::ToggleMovie:
          live_.push_back(LiveRequest::ToggleMovie);
          break;
        case SdlHost::Request::Pause:
          paused_ = !paused_;
          steps_ = 0;
          break;
        case SdlHost::Request::OnePass:
          paused_ = true;
          ++steps_;
          break;
        case SdlHost::Request::TakeOver:
          if (Playing()) {
            GoLive();
          }
          break;
      }
    }
  }

  SdlHost& host_;
  std::function<void(const std::vector<LiveRequest>&)> doNow_;
  std::optional<SessionPlayer> player_;
  bool live_now_ = false;
  bool paused_ = false;
  int steps_ = 0;
  std::vector<LiveRequest> live_;  // asked, not yet done
};

}  // namespace fex
