#pragma once

// The page's program: the engine (engine/Engine.h) run for a page, one run
// after another, each on a fresh PC, live or with a session played into it,
// and the mapping between the page and the engine: the page's commands and
// keys to the engine's orders, the engine's status to the page's player. The
// script is read, played, sought in and recorded by the engine, the same as
// in fexos-replay and fexos --record.
//
// The page's side (page/player.js; an element that embeds the module does
// the same) is Module.fexPlayer, set before the module starts:
//
//   commands      an array the page pushes {code, value, key} on, code a
//                 PagePlayer::Command; the module takes them between passes.
//   nextCommand() a promise that resolves once a command waits.
//   opened        {name, bytes}: the session the Open command opens.
//   ready         a promise: the first run starts once it resolves (the
//                 session the page's address names has been read).
//   show(state)   the player as it now stands, said only when it changed:
//                 {shown: a PagePlayer::Shown, played, passes, speed
//                 (1, 2, 4, or 0: as fast as it goes), seeking}. The canvas
//                 shows pass `played` once seeking is false.
//   refuse(text)  a session or a request refused, in fexos-replay's words.
//   note(text)    what the user is to know about the session played.
//   deliver(bytes, what)  the page's recording, for Save (what 8) or Link (9).
//   keys(list)    once, at the start: the player's keys, [{keys, does}]
//                 (optional, as is showKeys).
//   showKeys()    the player's ? key: show the keys, or hide them again.
//
// and the module sets on it:
//
//   takesKey(key) whether a key (KeyboardEvent.key) is one of the player's.
//                 While a session plays the page sends such a key as Key and
//                 keeps it from the shell; live, every key is the shell's.
//
// The page steps the module (hosts/web/PageBridge's StepFromThePage) as the
// module asks: at a time on the page's clock, or once a command waits.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/PlayerCommand.h"
#include "hosts/web/PageBridge.h"
#include "hosts/web/PageOptions.h"
#include "script/Session.h"

namespace fex {

class PagePlayer final : public PageStepped {
 public:
  // What the page asks (Module.fexPlayer.commands' codes).
  enum Command {
    kPlay = 1,
    kPause = 2,
    kStep = 3,   // one pass forward
    kSpeed = 4,  // value: 1, 2, 4, or 0 for as fast as it goes
    kSeek = 5,   // value: the pass
    kTakeOver = 6,
    kOpen = 7,  // the session waits in Module.fexPlayer.opened
    kSave = 8,
    kLink = 9,
    kKey = 10,  // key: a player key (KeyboardEvent.key), which the engine maps
    kStepBack = 11,
  };
  // What show() says the player is doing.
  enum Shown { kShownLive = 0, kShownPlaying = 1, kShownPaused = 2, kShownTakenOver = 3 };

  explicit PagePlayer(PageOptions options);
  ~PagePlayer();
  PagePlayer(const PagePlayer&) = delete;
  PagePlayer& operator=(const PagePlayer&) = delete;
  // Hands the player to the page, which steps it from then on for as long
  // as the page is open: after a shell ends, the page can still save its
  // session or open another. The player must live as long.
  void Start();

  // Runs what can run at `now` on the page's clock (ms): a shell's start-up,
  // passes, the page's commands (when `asked`: some wait), the keyframes
  // built ahead in the time left. Returns when the page is to step again,
  // on that clock, or kUntilAsked: once it asks something.
  double Step(double now, bool asked) override;
  static constexpr double kUntilAsked = -1;
  bool TakesKey(std::string_view domKey) const override;

  // The player's order for a key the page read, if it is one of the player's.
  static std::optional<PlayerOrder> OrderForKey(std::string_view domKey);

 private:
  struct Run;

  void Begin();
  void TakeCommands();
  void Order(const PlayerOrder& order);
  void Open(std::string name, std::string text);
  void Deliver(int what);
  void Ended();
  void Report();
  // The time left before `next` (kUntilAsked: none set) spent building
  // keyframes ahead; returns when to step again.
  double BuildAhead(double next, bool sooner);

  PageOptions options_;
  std::optional<Session> session_;
  std::unique_ptr<Run> run_;
  bool restart_ = false;
  bool asked_ = false;               // commands wait in the page
  std::optional<double> holdUntil_;  // the start-up's pause, on the page's clock
  std::vector<PlayerOrder> early_;   // asked before the run's start-up
  int speed_ = 1;                    // for a session opened later too
  std::array<char, 32> keyName_{};   // a key's name from the page (KeyboardEvent.key)

  // What the page's player was last told.
  struct Reported {
    int shown = 0;
    int64_t played = 0;
    int64_t passes = 0;
    int speed = 0;
    bool seeking = false;
    bool operator==(const Reported&) const = default;
  };
  std::optional<Reported> reported_;
};

}  // namespace fex
