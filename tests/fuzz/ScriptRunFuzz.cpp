// A script parsed and run on the shell, as fexos-replay runs it, with two
// changes so that an input stays quick and harmless: the passes it asks for
// are cut to a budget, and every file it names (the drive, the pictures, the
// state, the console, the movies) is one in a scratch folder, which the
// runner writes beneath.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string_view>

#include "script/ReplayScript.h"
#include "tests/fuzz/ScratchFolder.h"
#include "tools/replay/ReplayRunner.h"

namespace {

constexpr int32_t kPassBudget = 200;
constexpr int kWriteBudget = 4;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  // One scratch folder for the process; libFuzzer calls in from one thread.
  static const fex::fuzz::ScratchFolder scratch;
  fex::ReplayScript script =
      fex::ParseReplayScript(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!script.errors.empty()) {
    return 0;
  }
  script.setup.dataDir = scratch.Drive().string();
  const auto runner =
      std::make_unique<fex::ReplayRunner>(script.setup, fex::OutputFolder::Beneath(scratch.Root()));
  std::ostringstream errors;
  int32_t passes = 0;
  int writes = 0;
  for (fex::ReplayCommand command : script.commands) {
    switch (command.verb) {
      case fex::ReplayVerb::Mouse:
      case fex::ReplayVerb::Down:
      case fex::ReplayVerb::Up:
      case fex::ReplayVerb::Key:
      case fex::ReplayVerb::MovieEnd:
        break;
      case fex::ReplayVerb::Pass:
        command.x = std::min(command.x, kPassBudget - passes);
        passes += command.x;
        break;
      default:
        if (++writes > kWriteBudget) {
          continue;
        }
        command.text = "out";
        break;
    }
    runner->Do(command, "fuzz", errors);
  }
  runner->Finish("fuzz", errors);
  return 0;
}
