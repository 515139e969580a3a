/*
 * Gathers the time per iteration of each benchmark while the library reports its runs, then prints
 * the medians against one chosen case. ReportRuns must have seen the runs before PrintRatios is
 * called.
 */
#include "tools/bench/FloorRatioReporter.h"

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <thread>

namespace fex {
namespace {

// Takes a copy, since sorting would disturb the caller's order. The list must not be empty;
// entries in timings_ gain a value as they are created. For 1, 2, 3, 10 the result is 2.5.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

}  // namespace

void FloorRatioReporter::ReportRuns(const std::vector<Run>& runs) {
  std::vector<Run> shown;
  for (const Run& run : runs) {
    if (run.run_type == Run::RT_Aggregate || run.repetitions <= 1) {
      shown.push_back(run);
    }
    // Aggregates are left out, as they would count the same runs twice. The iteration check also
    // prevents a division by zero.
    if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
      // A case with arguments is one case for each: BM_Movie/scale:3.
      const auto& name = run.run_name;
      timings_[name.args.empty() ? name.function_name : name.function_name + "/" + name.args]
          .push_back(run.real_accumulated_time / static_cast<double>(run.iterations));
    }
  }
  if (!shown.empty()) {
    benchmark::ConsoleReporter::ReportRuns(shown);
  }
}

void FloorRatioReporter::PrintRatios(std::ostream& out) const {
  const auto floor = timings_.find(floorName_);
  if (floor == timings_.end()) {
    return;
  }
  const double floorSeconds = Median(floor->second);
  out << "\nEach case against " << floorName_ << " (" << std::thread::hardware_concurrency()
      << " cores; medians of " << floor->second.size() << " runs):\n";
  for (const auto& [name, runs] : timings_) {
    const double seconds = Median(runs);
    char line[160];
    // A case at 25 us against a floor of 10 us prints 2.50; the floor's own row prints 1.00.
    std::snprintf(line, sizeof line, "  %-36s %10.2f us  %6.2f x floor\n", name.c_str(),
                  seconds * 1e6, seconds / floorSeconds);
    out << line;
  }
}

}  // namespace fex
