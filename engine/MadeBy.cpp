/*
 * Joins the caller's text and the current time into one sentence, with no line end.
 */
#include "engine/MadeBy.h"

#include <ctime>

namespace fex {

std::string MadeBy(std::string_view who) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // With a four-digit year the time takes 22 characters and a terminator, so it fits.
  char when[64];
  std::strftime(when, sizeof when, "%Y-%m-%d at %H:%M:%S", &local);
  return std::string("Recorded by ")
      .append(who)
      .append(" on ")
      .append(when)
      .append("; fexos-replay runs it again.");
}

}  // namespace fex
