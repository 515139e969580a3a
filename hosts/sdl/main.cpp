// fexos: the desktop in a real window. Started without arguments, as from the
// DOS prompt; ends with Esc (or the window's close button, Ctrl+C, SIGTERM).

#include "hosts/sdl/SdlHost.h"
#include "hosts/sdl/TerminalConsole.h"
#include "pc/DataFolder.h"
#include "pc/DosDrive.h"
#include "pc/Kit.h"
#include "pc/Platform.h"
#include "shell/Shell.h"

int main() {
  fex::SdlHost host;
  fex::Kit kit(host);
  fex::TerminalConsole console;
  fex::DosDrive drive(fex::ShippedDriveD());
  fex::Platform platform{host, kit, console, drive};
  fex::Shell shell(platform);
  return shell.Run();
}
