#include "tools/bench/FloorRatioReporter.h"

#include <cstdio>
#include <ostream>
#include <thread>

namespace fex {

void FloorRatioReporter::ReportRuns(const std::vector<Run>& runs) {
  benchmark::ConsoleReporter::ReportRuns(runs);
  for (const Run& run : runs) {
    if (run.run_type != Run::RT_Iteration || run.iterations == 0) {
      continue;
    }
    Timing& timing = timings_[run.run_name.function_name];
    timing.seconds += run.real_accumulated_time / static_cast<double>(run.iterations);
    ++timing.repetitions;
  }
}

void FloorRatioReporter::PrintRatios(std::ostream& out) const {
  const auto floor = timings_.find(floorName_);
  if (floor == timings_.end()) {
    return;
  }
  const double floorSeconds = floor->second.seconds / floor->second.repetitions;
  out << "\nEach case against " << floorName_ << " (" << std::thread::hardware_concurrency()
      << " cores):\n";
  for (const auto& [name, timing] : timings_) {
    const double seconds = timing.seconds / timing.repetitions;
    char line[160];
    std::snprintf(line, sizeof line, "  %-36s %10.2f us  %6.2f x floor\n", name.c_str(),
                  seconds * 1e6, seconds / floorSeconds);
    out << line;
  }
}

}  // namespace fex
