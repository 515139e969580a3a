// The cost of making a movie: one pass of the main loop with program 1 in
// front drawing its random lines (every pass changes the picture), plus that
// pass's picture handed to the GIF encoder. The counters give the frames
// encoded a second and the passes a second, against the display's 70.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>

#include "formats/GifMovie.h"
#include "pc/Keyboard.h"
#include "tools/bench/StartedShell.h"

namespace fex {
namespace {

void BM_Movie_PassOfTheLivingDesktop(benchmark::State& state) {
  const auto desktop = std::make_unique<StartedShell>();
  desktop->host.SetMouse(24, 180);
  desktop->host.PushKey(std::string(kTabKey));  // program 1 to the front
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("fexos-bench-" + std::to_string(getpid()) + ".gif");
  auto movie = GifMovie::Create(file, static_cast<int>(state.range(0)));
  if (!desktop->started || !movie) {
    state.SkipWithError("no shell or no movie file");
    return;
  }
  auto seen = std::make_unique<std::array<uint8_t, kLayerBytes>>();
  for (auto _ : state) {
    desktop->shell.RunPass();
    desktop->host.Mouse().Composite(
        std::span<const uint8_t, kLayerBytes>(desktop->pc.kit.LayerPixels(kScreenLayer).data(),
                                              kLayerBytes),
        *seen);
    movie->AddPass(*seen);
  }
  movie->Close();
  std::filesystem::remove(file);
  state.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(movie->FramesWritten()), benchmark::Counter::kIsRate);
  // Against the display's 70 passes a second: how much faster than real time.
  state.counters["passes/s"] =
      benchmark::Counter(static_cast<double>(movie->Passes()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Movie_PassOfTheLivingDesktop)
    ->Arg(1)
    ->Arg(3)
    ->ArgName("scale")
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace fex
