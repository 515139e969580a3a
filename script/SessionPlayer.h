#pragma once

// Plays a session on a live host pass by pass: the program runs the shell's
// start-up and passes, and asks the player for the input before each, which
// it feeds to the host as fexos-replay does. Seeking back means a new shell
// and a new player from the start.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "pc/Host.h"
#include "script/ScriptInput.h"
#include "script/Session.h"

namespace fex {

class SessionPlayer {
 public:
  // session must outlive the player. A player is a value: a copy goes on
  // from where the original stood.
  explicit SessionPlayer(const Session& session) : session_(&session) {}

  // Before start-up: the input before the first pass.
  void BeforeStartUp(Host& host);
  // Feeds the next pass's input and counts it; false when none is left.
  bool BeforePass(Host& host);

  int64_t Played() const { return played_; }
  int64_t Passes() const { return session_->passes; }
  bool AtEnd() const { return played_ >= session_->passes; }
  // The session's input fed so far as script lines, its last `pass` cut to
  // the passes played: what a replay takes to stand where the player stands.
  // leftDown: whether the button is held down at their end.
  std::vector<std::string> FedLines(bool& leftDown) const;

 private:
  // Takes the input up to the next pass with passes left in it.
  void TakeUpToPass(Host& host);

  const Session* session_;
  ScriptInput input_;
  std::size_t next_ = 0;   // where the next command of session_.input begins
  ReplayCommand command_;  // the command taken last, its key text's room kept
  int64_t left_ = 0;       // passes left of the `pass` last taken
  int64_t played_ = 0;
};

}  // namespace fex
