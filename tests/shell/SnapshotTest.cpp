// A snapshot put back gives a shell that runs on exactly as the one it was
// taken from. From seeded random input (the soak's user: moves, presses and
// drags on the frame's edges and buttons, Tab, other keys), at a pass of the
// run, a shell restored from a snapshot and the original give the same
// layers, damage, shown picture and state after every pass that follows:
// restored into a fresh shell on a fresh PC, into the same shell after it ran
// on, from a keyframe that shares its pieces with an earlier one, and from a
// copy of a snapshot.

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "hosts/headless/HeadlessPc.h"
#include "script/ReplayScript.h"
#include "script/ScriptInput.h"
#include "shell/MachineSnapshot.h"
#include "shell/Shell.h"
#include "tools/soak/SameMachine.h"
#include "tools/soak/SoakInput.h"

namespace fex {
namespace {

constexpr int kPassesAfter = 300;

// A headless PC on the drive D: the build made, a shell on it and the input a
// script feeds it.
struct Machine {
  HeadlessPc pc{FEXOS_TEST_DRIVE_D};
  Shell shell{pc.platform};
  ScriptInput input;

  void Pass(const std::vector<ReplayCommand>& commands) {
    for (const ReplayCommand& command : commands) {
      input.Take(command, pc.host);
    }
    input.BeforePass(pc.host);
    shell.RunPass();
  }
};

std::unique_ptr<Machine> Started() {
  auto machine = std::make_unique<Machine>();
  machine->pc.host.SetTimeOfDay(43210);
  EXPECT_TRUE(machine->shell.StartUp());
  return machine;
}

// The soak's random user, with now and then two keys in one pass, so that one
// waits in the keyboard's queue over the pass's end.
class User {
 public:
  explicit User(uint64_t seed) : soak_(seed), extra_(seed) {}

  std::vector<ReplayCommand> NextPass(const System& system) {
    std::vector<std::string> lines;
    soak_.NextPass(system, lines);
    lines.pop_back();  // the `pass`: the caller runs it
    if (std::uniform_int_distribution<int>(0, 99)(extra_) < 4) {
      lines.emplace_back("key a");
      lines.emplace_back("key tab");
    }
    std::vector<ReplayCommand> commands;
    for (const std::string& line : lines) {
      ParseReplayScript(line, [&](const ReplayCommand& command) { commands.push_back(command); });
    }
    return commands;
  }

 private:
  SoakInput soak_;
  std::mt19937 extra_;
};

::testing::AssertionResult Alike(const Machine& a, const Machine& b) {
  const std::string differs =
      MachinesDiffer({a.shell, a.pc.kit, a.pc.host}, {b.shell, b.pc.kit, b.pc.host});
  if (!differs.empty()) {
    return ::testing::AssertionFailure() << differs;
  }
  return ::testing::AssertionSuccess();
}

// Where the restored shell comes from.
enum class Into : uint8_t {
  FreshPc,         // a shell never started, on a PC of its own
  SameShell,       // the original itself, after it ran on alone
  SharedKeyframe,  // a fresh PC, from a snapshot taken against an earlier one
  Copy,            // a fresh PC, from a copy of a snapshot whose original is gone
};
// When the snapshot is taken.
enum class When : uint8_t {
  RandomPass,     // after 1 to 300 passes
  StartedUp,      // right after start-up, before the first pass
  DuringDrag,     // while a drag is under way
  KeyWaiting,     // with a key left in the keyboard's queue
  BeforeStartUp,  // a shell not yet started (the restored one had run)
};

struct Case {
  const char* name;
  Into into;
  When when;
  uint64_t seed;
};

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

class SnapshotTest : public ::testing::TestWithParam<Case> {};

// Runs `original` on to the case's pass, with `twin` in step when given.
void RunToSnapshot(const Case& c, User& user, Machine& original, Machine* twin,
                   std::mt19937& random) {
  auto pass = [&] {
    const std::vector<ReplayCommand> commands = user.NextPass(original.shell.system());
    original.Pass(commands);
    if (twin != nullptr) {
      twin->Pass(commands);
    }
  };
  switch (c.when) {
    case When::RandomPass:
      for (int n = std::uniform_int_distribution<int>(1, 300)(random); n > 0; --n) {
        pass();
      }
      break;
    case When::StartedUp:
    case When::BeforeStartUp:
      break;
    case When::DuringDrag:
      for (int n = 0; n < 5000 && original.shell.system().interaction.ActiveDrag == DRAG_NONE;
           ++n) {
        pass();
      }
      ASSERT_NE(original.shell.system().interaction.ActiveDrag, DRAG_NONE);
      break;
    case When::KeyWaiting:
      for (int n = 0; n < 5000 && original.pc.host.Keys().Empty(); ++n) {
        pass();
      }
      ASSERT_FALSE(original.pc.host.Keys().Empty());
      break;
  }
}

TEST_P(SnapshotTest, RestoredShellRunsOnAsTheOriginal) {
  const Case& c = GetParam();
  std::mt19937 random(static_cast<std::mt19937::result_type>(c.seed));
  User user(c.seed);
  const bool started = c.when != When::BeforeStartUp;
  std::unique_ptr<Machine> original = started ? Started() : std::make_unique<Machine>();
  if (!started) {
    original->pc.host.SetTimeOfDay(43210);
  }
  // The same shell restored needs a reference that never was: a twin run
  // on the same input in step until the snapshot.
  std::unique_ptr<Machine> twin;
  if (c.into == Into::SameShell) {
    twin = started ? Started() : std::make_unique<Machine>();
    twin->pc.host.SetTimeOfDay(43210);
  }
  // A keyframe taken against one some passes earlier.
  std::unique_ptr<MachineSnapshot> earlier;
  if (c.into == Into::SharedKeyframe) {
    for (int n = 0; n < 120; ++n) {
      original->Pass(user.NextPass(original->shell.system()));
    }
    earlier = std::make_unique<MachineSnapshot>(original->shell.Snapshot());
  }
  RunToSnapshot(c, user, *original, twin.get(), random);
  if (HasFatalFailure()) {
    return;
  }

  std::unique_ptr<Machine> restored;
  Machine* reference = original.get();
  switch (c.into) {
    case Into::FreshPc:
      restored = std::make_unique<Machine>();
      restored->shell.Restore(original->shell.Snapshot());
      break;
    case Into::SharedKeyframe: {
      const MachineSnapshot shared = original->shell.Snapshot(earlier.get());
      // Most of the layers are as they were: a keyframe holds far less than
      // a snapshot alone.
      EXPECT_LT(shared.Bytes(), original->shell.Snapshot().Bytes() / 2);
      restored = std::make_unique<Machine>();
      restored->shell.Restore(shared);
      break;
    }
    case Into::Copy: {
      MachineSnapshot copy;
      {
        const MachineSnapshot taken = original->shell.Snapshot();
        copy = taken;
      }
      restored = std::make_unique<Machine>();
      restored->shell.Restore(copy);
      break;
    }
    case Into::SameShell: {
      const MachineSnapshot snapshot = original->shell.Snapshot();
      if (!started) {
        ASSERT_TRUE(original->shell.StartUp());
      }
      for (int n = std::uniform_int_distribution<int>(1, 200)(random); n > 0; --n) {
        original->Pass(user.NextPass(original->shell.system()));
      }
      original->shell.Restore(snapshot);
      // The original ran on; the twin is where it was.
      reference = twin.get();
      restored = std::move(original);
      user = User(c.seed + 1);
      break;
    }
  }
  // The script input is the driver's, not the machine's: the same from here.
  restored->input = reference->input;
  if (!started) {
    ASSERT_FALSE(restored->pc.kit.Initialised());
    ASSERT_FALSE(restored->pc.host.DisplayOpen());
    ASSERT_TRUE(reference->shell.StartUp());
    ASSERT_TRUE(restored->shell.StartUp());
  }

  for (int pass = 0; pass < kPassesAfter; ++pass) {
    const std::vector<ReplayCommand> commands = user.NextPass(reference->shell.system());
    reference->Pass(commands);
    restored->Pass(commands);
    ASSERT_TRUE(Alike(*reference, *restored)) << "after pass " << pass << " from the snapshot";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Restores, SnapshotTest,
    ::testing::Values(Case{"FreshPcAtARandomPass", Into::FreshPc, When::RandomPass, 1},
                      Case{"FreshPcAtAnotherPass", Into::FreshPc, When::RandomPass, 2},
                      Case{"FreshPcRightAfterStartUp", Into::FreshPc, When::StartedUp, 3},
                      Case{"FreshPcDuringADrag", Into::FreshPc, When::DuringDrag, 4},
                      Case{"FreshPcWithAKeyWaiting", Into::FreshPc, When::KeyWaiting, 5},
                      Case{"SameShellAfterItRanOn", Into::SameShell, When::RandomPass, 6},
                      Case{"SameShellDuringADrag", Into::SameShell, When::DuringDrag, 7},
                      Case{"SameShellBackToBeforeStartUp", Into::SameShell, When::BeforeStartUp, 8},
                      Case{"SharedKeyframe", Into::SharedKeyframe, When::RandomPass, 9},
                      Case{"SharedKeyframeDuringADrag", Into::SharedKeyframe, When::DuringDrag, 10},
                      Case{"CopyOfASnapshot", Into::Copy, When::RandomPass, 11}),
    [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace fex
