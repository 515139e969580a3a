#include "tools/soak/SoakRun.h"

#include <memory>
#include <sstream>
#include <vector>

#include "script/ReplayScript.h"
#include "tools/replay/ReplayRunner.h"
#include "tools/soak/Invariants.h"
#include "tools/soak/SoakInput.h"

namespace fex {

namespace {

constexpr int32_t kSecondsPerDay = 86400;

}  // namespace

uint64_t RunSeed(uint64_t soakSeed, int64_t run) {
  // splitmix64: neighbouring runs get unrelated seeds.
  uint64_t z = soakSeed + 0x9E3779B97F4A7C15ull * static_cast<uint64_t>(run + 1);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

SoakRunResult RunSoak(uint64_t seed, int64_t passes, std::ostream* record) {
  SoakRunResult result;
  std::string script = "# fexos-soak run of seed " + std::to_string(seed) + "\n";
  auto add = [&](const std::string& line) {
    script += line;
    script += '\n';
    if (record != nullptr) {
      *record << line << '\n';
    }
  };
  // The time of day seeds the demonstration's random lines.
  const auto timeOfDay = static_cast<int32_t>(seed % kSecondsPerDay);
  add("time " + std::to_string(timeOfDay));
  ReplaySetup setup;
  setup.timeOfDay = timeOfDay;
  // The shell's tables and the kit's screen are large: keep them off the stack.
  const auto runner = std::make_unique<ReplayRunner>(setup);
  SoakInput input(seed);
  Invariants invariants;
  // The host's frame, shown from the damage, against the plain composite.
  WholeComposition whole;
  std::ostringstream errors;
  std::vector<std::string> lines;
  for (int64_t pass = 0; pass < passes && !runner->ShellEnded(); ++pass) {
    lines.clear();
    input.NextPass(runner->system(), lines);
    for (const std::string& line : lines) {
      add(line);
      if (record != nullptr && line == "pass") {
        record->flush();
      }
      // Through the replay's own parser, so the script says exactly what ran.
      ParseReplayScript(line,
                        [&](const ReplayCommand& command) { runner->Do(command, "soak", errors); });
    }
    ++result.passes;
    std::string broken = invariants.Broken(runner->system());
    if (broken.empty()) {
      broken = whole.ShownDiffers(runner->host(), runner->kit());
    }
    if (!broken.empty()) {
      result.fault = "after pass " + std::to_string(pass) + ": " + broken;
      add("state fault.json");
      result.script = std::move(script);
      return result;
    }
  }
  return result;
}

}  // namespace fex
