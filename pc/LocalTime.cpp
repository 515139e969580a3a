/*
 * Splits the system clock's time into local fields and sums them as seconds.
 */
#include "pc/LocalTime.h"

#include <ctime>

namespace fex {

int32_t LocalSecondsSinceMidnight() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // 01:02:03 gives 3600 + 120 + 3 = 3723.
  return local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
}

}  // namespace fex
