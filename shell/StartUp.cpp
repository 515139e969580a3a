// Start-up and shutdown. Start-up prints its three lines on the text console
// while the kit checks the machine, loads the seven pointer shapes, switches to
// graphics, lays the wallpaper and creates the two demonstration programs; any
// failed check prints one line, closes the kit and ends the run. Shutdown
// closes the kit and leaves the console in text mode.

#include <cstddef>
#include <string_view>

#include "demos/DemoPrograms.h"
#include "pc/YesNo.h"
#include "pointer/InstallPointer.h"
#include "pointer/LoadPointerShape.h"
#include "render/Colours.h"
#include "render/Layers.h"
#include "shell/Shell.h"

namespace fex {
namespace {

constexpr int kConsoleColumns = 80;
constexpr int16_t kStartUpRetraces = 120;  // about 1.7 s with the lines on screen

constexpr std::string_view kBanner = "Initializing FEX OS V0.1......";
constexpr std::string_view kLayersReady = "EMS layers allocated";
constexpr std::string_view kMouseFound = "Mouse driver found";
constexpr std::string_view kNo386 = "FATAL error:  386 or better CPU not detected!";
constexpr std::string_view kNoEmm = "FATAL error:  Unable to find an expanded memory manager!";
constexpr std::string_view kLowEms =
    "FATAL error:  FEX OS V0.1 requires 2.1MB of free expanded memory!";
constexpr std::string_view kNoMouse = "FATAL error:  FEX OS V0.1 can not find a mouse!";
// Ours: the PC had a screen by definition; a host may have no display to open.
constexpr std::string_view kNoDisplay = "FATAL error:  FEX OS V0.1 can not open a display!";

// A failed start-up is reported to the caller of the process as a failure.
constexpr int kFailureExitCode = 1;

}  // namespace

bool Shell::StartUp() {
  // The tables, the pointer slots and the main loop's globals were zero-filled
  // when system_ was built, before any output.
  Platform& platform = system_.platform;
  Console& console = platform.console;
  Kit& kit = platform.kit;

  auto fail = [&](std::string_view message) {
    console.PrintLine(message);
    kit.CloseKit();
    exitCode_ = kFailureExitCode;
    return false;
  };

  console.SelectTextMode();
  console.SetColumns(kConsoleColumns);
  console.ClearScreen();
  console.PlaceCursor(1, 1);
  console.PrintLine(kBanner);

  const int16_t result = kit.InitLayers(LAYER_COUNT, 0);
  console.PlaceCursor(2, 1);
  switch (result) {
    case KIT_READY:
      console.PrintLine(kLayersReady);
      break;
    case KIT_NO_386:
      return fail(kNo386);
    case KIT_NO_EMM:
      return fail(kNoEmm);
    case KIT_LOW_EMS:
      return fail(kLowEms);
    default:
      // Only "already initialised", which a single call cannot give.
      break;
  }

  // No cursor placement: the message goes on the row after the last line.
  if (kit.MouseDetected() != YES) {
    return fail(kNoMouse);
  }
  console.PlaceCursor(3, 1);
  console.PrintLine(kMouseFound);

  for (const PointerSlot slot : kEveryPointerSlot) {
    const FileError error = LoadPointerShape(
        platform.drive, system_.pointers.Slots[SlotIndex(slot)], PointerFilePath(slot));
    if (error != FileError::None) {
      return fail(FileErrorMessage(error));
    }
  }

  kit.WaitRetrace(kStartUpRetraces);
  // Asked to end during the pause (Ctrl+C, SIGTERM, the display gone): end
  // at once, as a shutdown does, without opening a window for a single pass.
  auto endAsAsked = [&] {
    kit.CloseKit();
    exitCode_ = 0;
    return false;
  };
  if (platform.host.StopRequested()) {
    return endAsAsked();
  }
  if (!kit.EnterGraphicsMode()) {
    // A host that lost its display while opening it asks to end; the host's
    // program says what happened.
    return platform.host.StopRequested() ? endAsAsked() : fail(kNoDisplay);
  }

  kit.FillBox(WALLPAPER_LAYER, 0, 0, 319, 199, COLOUR_WALLPAPER);
  kit.CopyLayer(WALLPAPER_LAYER, BACKDROP_LAYER);
  kit.CopyLayer(BACKDROP_LAYER, FRAME_LAYER);
  kit.CopyLayer(FRAME_LAYER, SCREEN_LAYER);

  kit.ResetMouse();
  kit.ShowPointer();
  InstallPointer(kit, system_.pointers, POINTER_ARROW);
  kit.SetSolidPut();

  CreateDemoPrograms(system_.desktop);

  system_.random.Seed(platform.SecondsSinceMidnight());
  exitCode_ = 0;
  return true;
}

int Shell::ShutDown() {
  Console& console = system_.platform.console;
  system_.platform.kit.CloseKit();
  console.SelectTextMode();
  console.PlaceCursor(1, 1);
  exitCode_ = 0;
  return exitCode_;
}

}  // namespace fex
