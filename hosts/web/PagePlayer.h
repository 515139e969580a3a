#pragma once

// The page's program around the shell: one run of it after another, each a
// fresh PC, with the session player (play, pause, one pass, speeds, seek,
// take over) and the recording of every run. The page's script
// (page/player.js) shows the controls and sends what the user asks; the
// script itself is read, fed and recorded here, by the same code as
// fexos-replay and fexos --record.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "hosts/web/PageOptions.h"
#include "script/Session.h"

namespace fex {

class PagePlayer {
 public:
  explicit PagePlayer(PageOptions options);
  ~PagePlayer();
  // Hands the player to the page, which steps it from then on for as long
  // as the page is open: after a shell ends, the page can still save its
  // session or open another. The player must live as long.
  void Start();

  // Runs what can run at `now` on the page's clock (ms): a shell's start-up,
  // passes, the page's commands (when `asked`: some wait). Returns when the
  // page is to step again, on that clock, or kUntilAsked: once it asks
  // something.
  double Step(double now, bool asked);
  static constexpr double kUntilAsked = -1;

 private:
  struct ShellRun;
  enum class Mode { Live, Playing, Paused };

  void Begin();
  void RunPass();
  void TakeCommands();
  void Open(std::string name, std::string text);
  void Seek(int64_t pass);
  void TakeOver();
  void Deliver(int what);
  void Report();

  // What the page's player was last told.
  struct Reported {
    int shown = 0;
    int64_t played = 0;
    int64_t passes = 0;
    int speed = 0;
    bool seeking = false;
    bool operator==(const Reported&) const = default;
  };

  PageOptions options_;
  std::optional<Session> session_;
  std::unique_ptr<ShellRun> run_;
  Mode mode_ = Mode::Live;
  int speed_ = 1;
  int64_t target_ = -1;  // the pass a seek runs to, quiet; -1: none
  int steps_ = 0;        // single passes asked while paused
  bool restart_ = false;
  bool asked_ = false;  // commands wait in the page
  std::optional<Reported> reported_;
};

}  // namespace fex
