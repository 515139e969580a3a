#pragma once

#include <cstdint>
#include <ostream>
#include <string>

namespace fex {

// One run of the soak: a fresh shell on the headless host, started by the
// first pass, then driven by SoakInput for a number of passes, each followed
// by the invariants. Once in 1000 passes a snapshot is taken; 25 passes later
// a second shell restored from it has run the same lines and must hold what
// the run holds (MachinesDiffer). Everything comes from the run's seed, so a
// run is the same every time.
struct SoakRunResult {
  int64_t passes = 0;  // passes run, start-up's included
  std::string fault;   // empty: every invariant held
  // The replay script of the run up to the broken invariant, ending with
  // `state fault.json`; empty when none broke.
  std::string script;
};

// record, when given, receives each line of the script before it runs, and
// is flushed before every pass: what a run that dies in the sanitizer leaves.
SoakRunResult RunSoak(uint64_t seed, int64_t passes, std::ostream* record = nullptr);

// The seed of run number run of a soak with the given seed.
uint64_t RunSeed(uint64_t soakSeed, int64_t run);

}  // namespace fex
