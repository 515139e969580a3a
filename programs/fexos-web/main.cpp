// fexos in a web page. The page passes its query string as the one argument
// (see page/page.js); drive D: is the folder embedded at /drive-d. Each run
// of the shell, live or a session played, is the page player's.

#include "hosts/web/PageBridge.h"
#include "hosts/web/PageOptions.h"
#include "programs/fexos-web/PagePlayer.h"

namespace {

// A page option the page does not understand stops the run before it starts.
constexpr int kRefusedExitCode = 2;

}  // namespace

int main(int argc, char** argv) {
  const fex::PageOptionsResult parsed = fex::ParsePageOptions(argc > 1 ? argv[1] : "");
  if (!parsed.error.empty()) {
    // A fresh start would be refused the same way: the page offers none.
    fex::RefuseToStart(parsed.error, kRefusedExitCode);
    return kRefusedExitCode;
  }
  // The page steps the player from here on; the module lives on after main.
  auto* player = new fex::PagePlayer(parsed.options);
  player->Start();
  return 0;
}
