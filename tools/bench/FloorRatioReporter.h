#pragma once

#include <benchmark/benchmark.h>

#include <iosfwd>
#include <map>
#include <string>

namespace fex {

// The console report, and after it each case's time as a multiple of the floor
// case measured in the same run: what the pass costs over the bytes it must move.
class FloorRatioReporter : public benchmark::ConsoleReporter {
 public:
  explicit FloorRatioReporter(std::string floorName) : floorName_(std::move(floorName)) {}

  void ReportRuns(const std::vector<Run>& runs) override;
  // Nothing when the floor case did not run (a filter left it out).
  void PrintRatios(std::ostream& out) const;

 private:
  struct Timing {
    double seconds = 0;  // summed over the repetitions
    int repetitions = 0;
  };
  std::string floorName_;
  std::map<std::string, Timing> timings_;  // ordered, so the summary is too
};

}  // namespace fex
