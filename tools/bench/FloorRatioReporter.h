#pragma once

#include <benchmark/benchmark.h>

#include <iosfwd>
#include <map>
#include <string>
#include <vector>

namespace fex {

// The console report, and after it each case's time as a multiple of the floor
// case measured in the same run: what the pass costs over the bytes it must move.
// With repetitions the console shows only their aggregates, and the ratios are
// of medians: this machine's speed moves between runs, and run interleaved
// (--benchmark_enable_random_interleaving) a case and the floor each see the
// same moves.
class FloorRatioReporter : public benchmark::ConsoleReporter {
 public:
  explicit FloorRatioReporter(std::string floorName) : floorName_(std::move(floorName)) {}

  void ReportRuns(const std::vector<Run>& runs) override;
  // Nothing when the floor case did not run (a filter left it out).
  void PrintRatios(std::ostream& out) const;

 private:
  std::string floorName_;
  // Seconds a pass, one a repetition; ordered, so the summary is too.
  std::map<std::string, std::vector<double>> timings_;
};

}  // namespace fex
