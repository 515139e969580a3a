// fexos-bench: the pass benchmarks, then each case's ratio to the floor.

#include <benchmark/benchmark.h>

#include <iostream>

#include "tools/bench/FloorRatioReporter.h"

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  fex::FloorRatioReporter reporter("BM_Floor_MemcpyOfAPass");
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios(std::cout);
  benchmark::Shutdown();
  return 0;
}
