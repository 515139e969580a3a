// The machine's state taken and put back: a snapshot alone (every layer
// copied), a keyframe taken against one 2000 passes before (the layers
// compared, only what changed copied), and a restore. A seek is a restore
// and the passes after it, so these must cost far less than a millisecond.
// The desktop is a busy one: program 1 in front drawing, program 2's window
// dragged about, so that the layers that change, change.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "pc/Keyboard.h"
#include "shell/MachineSnapshot.h"
#include "tools/bench/StartedShell.h"

namespace fex {
namespace {

// Program 1 to the front, then passes with the button held on program 2's
// title bar, the pointer going to and fro: its window moves every pass.
void RunBusy(StartedShell& desktop, int passes) {
  for (int pass = 0; pass < passes; ++pass) {
    const int phase = static_cast<int>(desktop.shell.Passes() % 200);
    desktop.host.SetMouse(60 + (phase < 100 ? phase : 200 - phase), 80);
    desktop.shell.RunPass();
  }
}

std::unique_ptr<StartedShell> BusyDesktop(benchmark::State& state) {
  auto desktop = std::make_unique<StartedShell>();
  if (!desktop->started) {
    state.SkipWithError("start-up failed: are the pointer files built?");
    return desktop;
  }
  desktop->host.SetMouse(240, 172);
  desktop->host.SetLeftButton(true);
  RunBusy(*desktop, 1);
  desktop->host.PushKey(std::string(kTabKey));
  RunBusy(*desktop, 3000);
  return desktop;
}

void BM_Snapshot_Alone(benchmark::State& state) {
  const auto desktop = BusyDesktop(state);
  std::size_t bytes = 0;
  for (auto _ : state) {
    const MachineSnapshot snapshot = desktop->shell.Snapshot();
    bytes = snapshot.Bytes();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["KB"] = static_cast<double>(bytes) / 1024;
}
BENCHMARK(BM_Snapshot_Alone)->Unit(benchmark::kMicrosecond);

void BM_Snapshot_Keyframe(benchmark::State& state) {
  const auto desktop = BusyDesktop(state);
  auto earlier = std::make_unique<MachineSnapshot>(desktop->shell.Snapshot());
  std::size_t bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    RunBusy(*desktop, 2000);
    state.ResumeTiming();
    auto keyframe = std::make_unique<MachineSnapshot>(desktop->shell.Snapshot(earlier.get()));
    bytes = keyframe->Bytes();
    state.PauseTiming();
    earlier = std::move(keyframe);
    state.ResumeTiming();
  }
  state.counters["KB"] = static_cast<double>(bytes) / 1024;
}
// Each keyframe costs 2000 passes besides: a hundred of them are enough.
BENCHMARK(BM_Snapshot_Keyframe)->Iterations(100)->Unit(benchmark::kMicrosecond);

void BM_Restore(benchmark::State& state) {
  const auto desktop = BusyDesktop(state);
  // Two snapshots 500 passes apart, restored in turn: every restore changes
  // what the kit holds.
  const MachineSnapshot first = desktop->shell.Snapshot();
  RunBusy(*desktop, 500);
  const MachineSnapshot second = desktop->shell.Snapshot(&first);
  bool which = false;
  for (auto _ : state) {
    desktop->shell.Restore(which ? first : second);
    which = !which;
  }
}
BENCHMARK(BM_Restore)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace fex
