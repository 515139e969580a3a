#pragma once

namespace fex {

// How the real window starts, from fexos's command line.
struct WindowOptions {
  int scale = 0;  // 0: the largest whole factor that fits the desktop
  bool fullscreen = false;
  bool aspect = false;  // 4:3 as the monitors of the time showed 320 x 200
};

}  // namespace fex
