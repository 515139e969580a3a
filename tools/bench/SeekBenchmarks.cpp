// Seeks in an hour's session (252,000 passes at 70 a second): the engine's,
// from the nearest keyframe before the pass, at a few keyframe intervals,
// against a seek as it was made before keyframes, a fresh shell run from
// pass 0. The same random passes for each. The counters give the median and
// the worst seek, the keyframes and the memory they take; the first case
// also the time its keyframes took to build, a run over the whole session.
// And the recording's flush while the hour plays, which writes the played
// lines: after a pass played on, and after a seek back.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/HostControls.h"
#include "engine/Keyframes.h"
#include "engine/MadeBy.h"
#include "hosts/headless/HeadlessPc.h"
#include "pc/DataFolder.h"
#include "script/ScriptRecorder.h"
#include "script/Session.h"
#include "script/SessionPlayer.h"
#include "shell/Shell.h"

namespace fex {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int64_t kHourPasses = 252000;
constexpr int kSeeks = 20;

// Every ten seconds the front window's title dragged across and back, a
// click on the window behind and a Tab: the desktop busy all hour.
const Session& AnHoursSession() {
  static const Session session = [] {
    std::string script = "time 36000\n";
    for (int64_t at = 0; at < kHourPasses; at += 700) {
      const int x = 120 + static_cast<int>((at / 700) % 60);
      script += "mouse 150 40\npass 20\ndown\npass\n";
      for (int step = 1; step <= 20; ++step) {
        script += "mouse " + std::to_string(150 + step * (x - 150) / 20) + " " +
                  std::to_string(40 + step) + "\npass\n";
      }
      script += "up\npass 10\nmouse 60 60\ndown\npass\nup\nkey tab\npass 648\n";
    }
    return ReadSession(script, "an hour").session;
  }();
  return session;
}

// The seeks' passes, the same for every case.
std::vector<int64_t> SeekPasses() {
  std::mt19937_64 random(25);
  std::uniform_int_distribution<int64_t> pass(0, kHourPasses);
  std::vector<int64_t> passes(kSeeks);
  for (int64_t& p : passes) {
    p = pass(random);
  }
  return passes;
}

double Milliseconds(Clock::duration duration) {
  return std::chrono::duration<double, std::milli>(duration).count();
}

void ReportSeeks(benchmark::State& state, std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["worst_ms"] = ms.back();
}

// An engine playing the hour, its keyframes built by a run over all of it.
struct PlayedHour {
  explicit PlayedHour(int64_t interval)
      : pc(ShippedDriveD().value_or(std::filesystem::path()), AnHoursSession().setup.machine) {
    const Session& session = AnHoursSession();
    pc.host.SetTimeOfDay(session.setup.timeOfDay);
    engine = std::make_unique<Engine>(pc.platform, controls, interval);
    engine->Play(session, AtSessionEnd::Pause);
    engine->Step();
    engine->Command({PlayerCommand::Pause});
    const Clock::time_point start = Clock::now();
    Seek(kHourPasses);
    buildMs = Milliseconds(Clock::now() - start);
  }
  void Seek(int64_t pass) {
    engine->Command({PlayerCommand::ToPass, pass});
    while (engine->Status().seeking) {
      engine->Step();
    }
  }
  HeadlessPc pc;
  NoHostControls controls;
  std::unique_ptr<Engine> engine;
  double buildMs = 0;
};

PlayedHour& Hour(int64_t interval) {
  static std::map<int64_t, std::unique_ptr<PlayedHour>> hours;
  auto& hour = hours[interval];
  if (!hour) {
    hour = std::make_unique<PlayedHour>(interval);
  }
  return *hour;
}

void BM_Seek_HourFromKeyframe(benchmark::State& state) {
  PlayedHour& hour = Hour(state.range(0));
  if (hour.engine->Status().played != kHourPasses) {
    state.SkipWithError("the session did not play to its end (no drive D:?)");
    return;
  }
  const std::vector<int64_t> passes = SeekPasses();
  std::vector<double> ms;
  std::size_t next = 0;
  for (auto _ : state) {
    const int64_t pass = passes[next++ % passes.size()];
    const Clock::time_point start = Clock::now();
    hour.Seek(pass);
    ms.push_back(Milliseconds(Clock::now() - start));
  }
  ReportSeeks(state, ms);
  const Keyframes& keyframes = hour.engine->keyframes();
  state.counters["keyframes"] = static_cast<double>(keyframes.Count());
  state.counters["keyframes_MB"] = static_cast<double>(keyframes.Bytes()) / 1e6;
  state.counters["build_ms"] = hour.buildMs;
}
BENCHMARK(BM_Seek_HourFromKeyframe)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(Keyframes::kInterval)
    ->Arg(5000)
    ->ArgName("interval")
    ->Iterations(kSeeks)
    ->Unit(benchmark::kMillisecond);

// As a seek was before keyframes: a fresh shell, the session played from
// its start to the pass.
void BM_Seek_HourFromPassZero(benchmark::State& state) {
  const Session& session = AnHoursSession();
  const std::vector<int64_t> passes = SeekPasses();
  std::vector<double> ms;
  std::size_t next = 0;
  for (auto _ : state) {
    const int64_t pass = passes[next++ % passes.size()];
    const Clock::time_point start = Clock::now();
    auto pc = std::make_unique<HeadlessPc>(ShippedDriveD().value_or(std::filesystem::path()),
                                           session.setup.machine);
    pc->host.SetTimeOfDay(session.setup.timeOfDay);
    auto shell = std::make_unique<Shell>(pc->platform);
    SessionPlayer player(session);
    player.BeforeStartUp(pc->host);
    if (!shell->StartUp()) {
      state.SkipWithError("no shell");
      return;
    }
    while (player.Played() < pass && player.BeforePass(pc->host)) {
      shell->RunPass();
    }
    ms.push_back(Milliseconds(Clock::now() - start));
  }
  ReportSeeks(state, ms);
}
BENCHMARK(BM_Seek_HourFromPassZero)->Iterations(kSeeks)->Unit(benchmark::kMillisecond);

// A flush of the recording while the hour plays, at the pass given: the
// played lines made and compared with what the file holds, the file cut
// back to where they differ and written on from there, synced. Range(1)
// says what came before each: 0 a pass played on, 1 a pass back.
void BM_FlushPlayed_Hour(benchmark::State& state) {
  const int64_t at = state.range(0);
  const bool back = state.range(1) != 0;
  const Session& session = AnHoursSession();
  HeadlessPc pc(ShippedDriveD().value_or(std::filesystem::path()), session.setup.machine);
  pc.host.SetTimeOfDay(session.setup.timeOfDay);
  NoHostControls controls;
  const auto engine = std::make_unique<Engine>(pc.platform, controls);
  engine->Play(session, AtSessionEnd::Pause);
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / "fexos-bench-flush.replay";
  std::filesystem::remove(file);
  std::string why;
  auto recorder = ScriptRecorder::Create(file, MadeBy("fexos-bench"), why);
  if (!recorder) {
    state.SkipWithError(why.c_str());
    return;
  }
  engine->Record(std::move(recorder));
  engine->Step();
  engine->Command({PlayerCommand::ToPass, at});
  while (engine->Status().seeking) {
    engine->Step();
  }
  if (engine->Status().played != at ||
      !engine->FlushRecording(why, Engine::Flushed::WithPlayedLines)) {
    state.SkipWithError("the session did not play there (no drive D:?)");
    return;
  }
  std::vector<double> ms;
  for (auto _ : state) {
    engine->Command({back ? PlayerCommand::PassBack : PlayerCommand::PassForward});
    while (engine->Step() == Engine::Stepped::Seeking) {
    }
    const Clock::time_point start = Clock::now();
    engine->FlushRecording(why, Engine::Flushed::WithPlayedLines);
    ms.push_back(Milliseconds(Clock::now() - start));
  }
  ReportSeeks(state, ms);
  state.counters["file_KB"] = static_cast<double>(std::filesystem::file_size(file)) / 1e3;
  engine->Command({PlayerCommand::TakeOver});
  std::filesystem::remove(file);
}
BENCHMARK(BM_FlushPlayed_Hour)
    ->Args({1000, 0})
    ->Args({kHourPasses / 2, 0})
    ->Args({kHourPasses - 1000, 0})
    ->Args({kHourPasses - 1000, 1})
    ->ArgNames({"at", "back"})
    ->Iterations(50)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace fex
