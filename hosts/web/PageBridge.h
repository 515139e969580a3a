#pragma once

// The page's player protocol (Module.fexPlayer, Module.fexHost) from the
// module's side, as plain calls: the program maps its engine to these, and
// only this file's source speaks to the page's script.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace fex {

// What the page steps: the program's player.
class PageStepped {
 public:
  // Runs what can run at `now` on the page's clock (ms); `asked`: commands
  // wait. Returns when to step again on that clock, or a negative value:
  // once the page asks something.
  virtual double Step(double now, bool asked) = 0;
  // Whether a key the page read (KeyboardEvent.key) is one of the player's.
  virtual bool TakesKey(std::string_view domKey) const = 0;

 protected:
  ~PageStepped() = default;
};

// The next command the page pushed (Module.fexPlayer.commands): its code,
// or 0 when none waits. `value` is the command's number as the page gave it
// (0 when it gave none; any double, checked by the caller), `key` receives
// its key's name, cut to fit and zero-ended.
int NextPageCommand(double& value, std::span<char> key);

// A player key as the page lists it (Module.fexPlayer.keys).
struct PageKeyHelp {
  std::string_view keys;
  std::string_view does;
};
// The player's ? key: the page shows its keys, or hides them again.
void ShowPlayerKeys();

// The session the page opens (Module.fexPlayer.opened): its size, then its
// bytes (into `bytes` when `copy`, which has room for all) and name; the page
// lets go of it either way.
std::size_t OpenedSize();
void TakeOpened(char* bytes, std::span<char> name, bool copy);

void ShowPlayerReport(int shown, int64_t played, int64_t passes, int speed, bool seeking);
void ShowRefusal(std::string_view text);
void ShowNote(std::string_view text);
// The page's recording, for Save (`what` 8) or Link (9).
void DeliverRecording(std::string_view bytes, int what);
void ShellBegun();
void ShellEnded(int exitCode);
// A page option the page does not understand: the run stops before it starts.
void RefuseToStart(std::string_view message, int exitCode);
// The keyframes of the session played, once all are built (for make
// bench-web): how many and the bytes they hold.
void KeyframesBuilt(std::size_t count, std::size_t bytes);

// The page's clock (ms).
double PageNow();
// Whether the module can grow to hold `bytes` more above what it holds now.
bool HasRoomFor(std::size_t bytes);

// Hands `stepped` to the page, which asks it about keys and steps it from
// then on as it asks (the first step once Module.fexPlayer.ready resolves),
// after telling the page the player's `keys`. It must live as long as the
// page.
void StepFromThePage(PageStepped& stepped, std::span<const PageKeyHelp> keys);

}  // namespace fex
