#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "pc/MachineDescription.h"

namespace fex {

// What the page's address asks of a run, from its query string:
//   time=S          the time of day (seconds since midnight, 0 to 86399) that
//                   seeds the random generator, as a replay's `time S`;
//                   without it the browser's local time of day
//   machine=WORD    a PC that fails a start-up check: no386, noems, nomouse
//   session=PATH    a session to play, a relative address on the same site
//                   (the page's script fetches it)
struct PageOptions {
  std::optional<int32_t> secondsSinceMidnight;
  MachineDescription machine;
  std::string session;
};

// Either the options or one sentence for the page saying what is wrong.
struct PageOptionsResult {
  PageOptions options;
  std::string error;  // empty when the query was understood
};

// query is location.search, with or without its leading '?'. A value it does
// not understand is refused, never replaced by a default.
PageOptionsResult ParsePageOptions(std::string_view query);

}  // namespace fex
