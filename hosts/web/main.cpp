// fexos in a web page. The page passes its query string as the one argument
// (see page/index.html); drive D: is the folder embedded at /drive-d.

#include <emscripten.h>

#include "hosts/web/PageOptions.h"
#include "hosts/web/WebConsole.h"
#include "hosts/web/WebHost.h"
#include "pc/DosDrive.h"
#include "pc/Kit.h"
#include "pc/Platform.h"
#include "shell/Shell.h"

namespace {

// A page option the page does not understand stops the run before it starts.
constexpr int kRefusedExitCode = 2;

// clang-format off
// A fresh start would be refused the same way: the page offers none.
EM_JS(void, Refuse, (const char* message, int exitCode), {
  const element = document.getElementById('message');
  element.textContent = UTF8ToString(message);
  element.hidden = false;
  document.body.dataset.mode = 'refused';
  document.body.dataset.exitCode = exitCode;
});

// The page offers to start again once the shell has ended.
EM_JS(void, ShellEnded, (int exitCode), {
  document.body.dataset.exitCode = exitCode;
  document.getElementById('restart').hidden = false;
});
// clang-format on

}  // namespace

int main(int argc, char** argv) {
  const fex::PageOptionsResult parsed = fex::ParsePageOptions(argc > 1 ? argv[1] : "");
  if (!parsed.error.empty()) {
    Refuse(parsed.error.c_str(), kRefusedExitCode);
    return kRefusedExitCode;
  }
  fex::WebHost host(parsed.options.machine, parsed.options.secondsSinceMidnight);
  fex::Kit kit(host);
  fex::WebConsole console;
  fex::DosDrive drive("/drive-d");
  fex::Platform platform{host, kit, console, drive};
  fex::Shell shell(platform);
  const int exitCode = shell.Run();
  ShellEnded(exitCode);
  return exitCode;
}
