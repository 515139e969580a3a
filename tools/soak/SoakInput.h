#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "shell/System.h"

namespace fex {

// The soak's seeded random user: for each pass, the replay script lines that
// set the mouse, the button and maybe a key, ending with `pass`. It aims
// where faults hide: presses and drags on the front window's edges, corners,
// title bar and buttons (its rectangle read from the tables each pass), the
// window behind, positions far off the screen and at the ends of the numbers,
// and Tab while the button is held.
class SoakInput {
 public:
  explicit SoakInput(uint64_t seed) : random_(seed) {}

  // The lines of the next pass, appended to lines.
  void NextPass(const System& system, std::vector<std::string>& lines);

 private:
  int Uniform(int low, int high) {
    return low <= high ? std::uniform_int_distribution<int>(low, high)(random_) : low;
  }
  void AimAt(const System& system);

  std::mt19937_64 random_;
  int64_t x_ = 160;
  int64_t y_ = 100;
  bool down_ = false;
};

}  // namespace fex
