#include "tools/soak/SoakRun.h"

#include <memory>
#include <sstream>
#include <vector>

#include "pc/DataFolder.h"
#include "script/ReplayScript.h"
#include "script/ScriptInput.h"
#include "shell/MachineSnapshot.h"
#include "tools/replay/ReplayRunner.h"
#include "tools/soak/Invariants.h"
#include "tools/soak/SameMachine.h"
#include "tools/soak/SoakInput.h"

namespace fex {

namespace {

constexpr int32_t kSecondsPerDay = 86400;

// Once in so many passes a snapshot is taken, and so many passes after it a
// second shell restored from it catches up with the run and must agree.
constexpr int64_t kSnapshotEvery = 1000;
constexpr int64_t kSnapshotRunOn = 25;

// The second shell: its own headless PC, a snapshot put into it, the same
// script lines as the run since.
class RestoredTwin {
 public:
  explicit RestoredTwin(int32_t timeOfDay)
      : pc_(ShippedDriveD().value_or(std::filesystem::path())) {
    pc_.host.SetTimeOfDay(timeOfDay);
  }

  void Take(ReplayRunner& runner) {
    snapshot_ = runner.shell().Snapshot();
    input_ = runner.input();
    since_.clear();
    taken_ = true;
  }
  bool Taken() const { return taken_; }
  void Follow(const std::string& line) { since_.push_back(line); }
  int64_t PassesSince() const { return static_cast<int64_t>(since_.size()); }

  // The snapshot restored and the lines since run; empty when the two agree.
  std::string Differs(ReplayRunner& runner) {
    taken_ = false;
    shell_.Restore(snapshot_);
    for (const std::string& lines : since_) {
      ParseReplayScript(lines, [&](const ReplayCommand& command) {
        if (command.verb == ReplayVerb::Pass) {
          input_.BeforePass(pc_.host);
          shell_.RunPass();
        } else {
          input_.Take(command, pc_.host);
        }
      });
    }
    // The run's host has shown its last pass's picture (ShownDiffers polls it).
    pc_.host.PollInput();
    const std::string differs =
        MachinesDiffer({runner.shell(), runner.kit(), runner.host()}, {shell_, pc_.kit, pc_.host});
    return differs.empty() ? differs
                           : "a shell restored from the snapshot taken " +
                                 std::to_string(since_.size()) + " passes before: " + differs;
  }

 private:
  HeadlessPc pc_;
  Shell shell_{pc_.platform};
  ScriptInput input_;
  MachineSnapshot snapshot_;
  // The script lines of each pass since the snapshot.
  std::vector<std::string> since_;
  bool taken_ = false;
};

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
  const auto twin = std::make_unique<RestoredTwin>(timeOfDay);
  // Where in each stretch of kSnapshotEvery passes the snapshot falls.
  const auto snapshotAt = static_cast<int64_t>(seed % kSnapshotEvery);
  std::ostringstream errors;
  std::vector<std::string> lines;
  for (int64_t pass = 0; pass < passes && !runner->ShellEnded(); ++pass) {
    if (pass % kSnapshotEvery == snapshotAt && runner->shell().Passes() > 0) {
      twin->Take(*runner);
    }
    lines.clear();
    input.NextPass(runner->system(), lines);
    std::string passLines;
    for (const std::string& line : lines) {
      passLines += line;
      passLines += '\n';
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
    if (twin->Taken()) {
      twin->Follow(passLines);
      if (broken.empty() && twin->PassesSince() == kSnapshotRunOn) {
        broken = twin->Differs(*runner);
      }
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
