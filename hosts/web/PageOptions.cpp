/*
 * Turns the query string of the page's address into the options of a run, or into one sentence of
 * refusal. ParsePageOptions cuts the query at each '&' and each pair at its first '=', then checks
 * the value by the option's name. The first mistake ends the reading, so a caller must look at
 * error before using the options, which may be half filled. Nothing is percent-decoded: names and
 * values must match byte for byte.
 */
#include "hosts/web/PageOptions.h"

#include <array>
#include <charconv>

namespace fex {
namespace {

constexpr int32_t kSecondsPerDay = 86400;

struct MachineWord {
  std::string_view word;
  MachineDescription machine;
};

// Each word switches off one feature; the fields not named keep MachineDescription's defaults.
const std::array<MachineWord, 3> kMachines{{
    {"no386", {.Has386 = false}},
    {"noems", {.HasExpandedMemoryManager = false}},
    {"nomouse", {.HasMouseDriver = false}},
}};

// An address can be as long as the user likes; the message shows the start
// of a long option, enough to recognise it.
constexpr std::size_t kShownOptionLength = 48;

std::string Quoted(std::string_view name, std::string_view value) {
  std::string text(name);
  text += '=';
  text += value;
  if (text.size() > kShownOptionLength) {
    std::size_t cut = kShownOptionLength;
    // With a two-byte character at bytes 47 and 48, the cut moves back from 48 to 47 and drops it
    // whole.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
      --cut;  // not inside a UTF-8 character
    }
    text.resize(cut);
    text += "\u2026";
  }
  return text;
}

// Whole seconds written as plain digits: no sign, no fraction, no exponent.
std::optional<int32_t> TimeOfDay(std::string_view value) {
  int32_t seconds = 0;
  const char* end = value.data() + value.size();
  const auto [last, error] = std::from_chars(value.data(), end, seconds);
  // from_chars takes a minus sign, so "-0" would pass as 0 without the test for it. "12x" stops
  // before the end, "86400" is one too many, and a number beyond int32_t sets error.
  if (value.empty() || value[0] == '-' || error != std::errc{} || last != end ||
      seconds >= kSecondsPerDay) {
    return std::nullopt;
  }
  return seconds;
}

}  // namespace

PageOptionsResult ParsePageOptions(std::string_view query) {
  PageOptionsResult result;
  if (query.starts_with('?')) {
    query.remove_prefix(1);
  }
  bool timeSeen = false;
  bool machineSeen = false;
  bool sessionSeen = false;
  while (!query.empty()) {
    const std::size_t amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    // The last pair has no '&': npos + 1 wraps to 0, which would keep the whole query and loop
    // forever.
    query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
    // Empty pairs, as in "a=1&&b=2" or after a closing '&', are no mistake.
    if (pair.empty()) {
      continue;
    }
    const std::size_t eq = pair.find('=');
    const std::string_view name = pair.substr(0, eq);
    const std::string_view value =
        eq == std::string_view::npos ? std::string_view{} : pair.substr(eq + 1);

    if (name == "time") {
      const std::optional<int32_t> seconds = TimeOfDay(value);
      // Tested before the value, so a second time is refused as a repeat even when it is
      // malformed.
      if (timeSeen) {
        result.error = "The time is given twice; give it once.";
      } else if (!seconds) {
        result.error = Quoted(name, value) +
                       " is not a time of day: give whole seconds since midnight, 0 to 86399.";
      }
      result.options.secondsSinceMidnight = seconds;
      timeSeen = true;
    } else if (name == "machine") {
      const MachineWord* found = nullptr;
      for (const MachineWord& m : kMachines) {
        if (m.word == value) {
          found = &m;
        }
      }
      if (machineSeen) {
        result.error = "The machine is given twice; give it once.";
      } else if (found == nullptr) {
        result.error = Quoted(name, value) + " is not a machine: give no386, noems or nomouse.";
      } else {
        result.options.machine = found->machine;
      }
      machineSeen = true;
    } else if (name == "session") {
      if (sessionSeen) {
        result.error = "The session is given twice; give it once.";
      } else if (value.empty()) {
        result.error = "session= needs the address of a session to play.";
      }
      result.options.session = std::string(value);
      sessionSeen = true;
    } else {
      result.error = "The page does not know the option " + Quoted(name, value) +
                     ": it knows time=S, machine=no386, noems or nomouse, and session=PATH.";
    }
    if (!result.error.empty()) {
      return result;
    }
  }
  return result;
}

}  // namespace fex
