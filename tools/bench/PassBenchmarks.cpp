// One pass of the main loop on the headless host, in the situations that cost
// the most, and the floor they are measured against: the bytes a pass at the
// start-up desktop moved when it composed everything, moved by plain memcpy.

#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tools/bench/StartedShell.h"
#include "wm/Programs.h"

namespace fex {
namespace {

std::unique_ptr<StartedShell> StartShell(benchmark::State& state) {
  auto running = std::make_unique<StartedShell>();
  if (!running->started) {
    state.SkipWithError("start-up failed: are the pointer files built?");
  }
  return running;
}

void BM_Pass_StartUpDesktop(benchmark::State& state) {
  const auto running = StartShell(state);
  for (auto _ : state) {
    running->shell.RunPass();
  }
}
BENCHMARK(BM_Pass_StartUpDesktop)->Unit(benchmark::kMicrosecond);

void BM_Pass_MovingFrontWindow(benchmark::State& state) {
  const auto running = StartShell(state);
  // Press on the front window's title area; the pass takes the press up.
  running->host.SetMouse(100, 40);
  running->host.SetLeftButton(true);
  running->shell.RunPass();
  // Away from the press point every pass, so every pass moves the window.
  int step = 0;
  for (auto _ : state) {
    step = (step + 1) % 2;
    running->host.SetMouse(110 + 10 * step, 45);
    running->shell.RunPass();
  }
}
BENCHMARK(BM_Pass_MovingFrontWindow)->Unit(benchmark::kMicrosecond);

void BM_Pass_ProgramOneDrawingInFront(benchmark::State& state) {
  const auto running = StartShell(state);
  // Tab brings program 1, whose line changes its picture every pass, to the front.
  running->host.PushKey(std::string(kTabKey));
  running->shell.RunPass();
  if (running->shell.system().desktop.tables.ZOrderList[1] != 1) {
    state.SkipWithError("Tab did not bring program 1 to the front");
  }
  for (auto _ : state) {
    running->shell.RunPass();
  }
}
BENCHMARK(BM_Pass_ProgramOneDrawingInFront)->Unit(benchmark::kMicrosecond);

void BM_Pass_TenPrograms(benchmark::State& state) {
  const auto running = StartShell(state);
  for (int p = 3; p <= MAX_PROGRAMS; ++p) {
    CreateProgram(running->shell.system().desktop, "DUMMY" + std::to_string(p), 0, "", "");
  }
  if (running->shell.system().desktop.tables.ProgramCount != MAX_PROGRAMS) {
    state.SkipWithError("could not create ten programs");
  }
  for (auto _ : state) {
    running->shell.RunPass();
  }
}
BENCHMARK(BM_Pass_TenPrograms)->Unit(benchmark::kMicrosecond);

// What a pass at the start-up desktop moved when every pass composed
// everything, and a pass that knows what changed need not: three whole layers
// (wallpaper to backdrop, backdrop to frame, frame to screen) and, for each of
// the two windows, its 151 x 101 content picture out of its layer into the
// sprite buffer and from there onto the target.
void BM_Floor_MemcpyOfAPass(benchmark::State& state) {
  constexpr std::size_t kLayer = 64000;
  constexpr std::size_t kPicture = 151 * 101;
  std::vector<std::array<uint8_t, kLayer>> layers(6);
  std::array<uint8_t, kPicture> sprite{};
  for (auto _ : state) {
    std::memcpy(layers[1].data(), layers[0].data(), kLayer);
    std::memcpy(layers[2].data(), layers[1].data(), kLayer);
    std::memcpy(layers[3].data(), layers[2].data(), kLayer);
    for (int window = 0; window < 2; ++window) {
      std::memcpy(sprite.data(), layers[4 + window].data(), kPicture);
      std::memcpy(layers[1 + window].data(), sprite.data(), kPicture);
    }
    benchmark::DoNotOptimize(layers.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(3 * kLayer + 4 * kPicture));
}
BENCHMARK(BM_Floor_MemcpyOfAPass)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace fex
