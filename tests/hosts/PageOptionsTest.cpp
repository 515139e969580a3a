/*
 * Feeds query strings to ParsePageOptions and checks the two parts of its result, the error text
 * and the options read from the query. For accepted queries the tests look at the time, the
 * machine and the session; for refused ones they look at the text alone. Each test parses its own
 * literal strings, so no state is shared and the order of the tests does not matter.
 */
#include "hosts/web/PageOptions.h"

#include <gtest/gtest.h>

#include <string>

namespace fex {
namespace {

TEST(PageOptions, NoQueryIsTheLocalTimeOnAMachineThatPassesEveryCheck) {
  // A lone question mark or a stray & carries no option, so both must read like the empty query
  // and not as an option without a name.
  for (const char* query : {"", "?", "?&"}) {
    const PageOptionsResult result = ParsePageOptions(query);
    EXPECT_EQ(result.error, "") << query;
    // No time is an unset optional and not 0, because 0 is itself a valid time: midnight.
    EXPECT_FALSE(result.options.secondsSinceMidnight.has_value()) << query;
    EXPECT_TRUE(result.options.machine.Has386 && result.options.machine.HasExpandedMemoryManager &&
                result.options.machine.HasMouseDriver)
        << query;
  }
}

TEST(PageOptions, TimeIsWholeSecondsSinceMidnight) {
  struct Case {
    const char* query;
    int32_t seconds;
  };
  // The leading question mark may be left out, 86399 is the last second of a day (24 * 3600 - 1),
  // and leading zeros are accepted.
  for (const Case& c : {Case{"?time=0", 0}, Case{"time=43210", 43210}, Case{"?time=86399", 86399},
                        Case{"?time=007", 7}}) {
    const PageOptionsResult result = ParsePageOptions(c.query);
    EXPECT_EQ(result.error, "") << c.query;
    // An empty optional equals no number, so this also fails when the time was not set at all.
    EXPECT_EQ(result.options.secondsSinceMidnight, c.seconds) << c.query;
  }
}

TEST(PageOptions, MachineWordsEachFailOneCheck) {
  const MachineDescription no386 = ParsePageOptions("?machine=no386").options.machine;
  // The time after the & shows that the machine word ends there and that the two options do not
  // disturb each other.
  const MachineDescription noems = ParsePageOptions("?machine=noems&time=5").options.machine;
  const MachineDescription nomouse = ParsePageOptions("?machine=nomouse").options.machine;
  EXPECT_FALSE(no386.Has386);
  EXPECT_TRUE(no386.HasExpandedMemoryManager && no386.HasMouseDriver);
  EXPECT_FALSE(noems.HasExpandedMemoryManager);
  EXPECT_TRUE(noems.Has386 && noems.HasMouseDriver);
  EXPECT_FALSE(nomouse.HasMouseDriver);
  EXPECT_TRUE(nomouse.Has386 && nomouse.HasExpandedMemoryManager);
}

TEST(PageOptions, ASessionAddressIsKeptForThePageToFetch) {
  const PageOptionsResult result = ParsePageOptions("?time=5&session=sessions/a.replay");
  EXPECT_EQ(result.error, "");
  EXPECT_EQ(result.options.session, "sessions/a.replay");
  // Without the option the session is an empty string. That cannot be mistaken for a given one,
  // since an empty session= is refused in the test below.
  EXPECT_EQ(ParsePageOptions("?time=5").options.session, "");
}

// Every refusal names what it refused; none falls back to a default.
TEST(PageOptions, BadValuesAreRefusedByName) {
  struct Case {
    const char* query;
    const char* named;
  };
  for (const Case& c : {
           // 86400 is one past the last second of the day, and 99999999999 does not fit in 32
           // bits, so it must be refused and not wrapped. A bare time reads as time with an empty
           // value. %31 would be the digit 1 if it were decoded; it is refused and shown as it was
           // written.
           Case{"?time=abc", "time=abc"},
           Case{"?time=-1", "time=-1"},
           Case{"?time=+5", "time=+5"},
           Case{"?time=86400", "time=86400"},
           Case{"?time=99999999999", "time=99999999999"},
           Case{"?time=1.5", "time=1.5"},
           Case{"?time=1e3", "time=1e3"},
           Case{"?time=", "time="},
           Case{"?time", "time="},
           Case{"?time=%31", "time=%31"},
           Case{"?time=1&time=2", "twice"},
           Case{"?machine=fast", "machine=fast"},
           Case{"?machine=noems&machine=no386", "twice"},
           Case{"?session=", "session="},
           Case{"?session=a.replay&session=b.replay", "twice"},
           Case{"?colour=red", "colour=red"},
           Case{"?time=5&speed=2", "speed=2"},
       }) {
    const PageOptionsResult result = ParsePageOptions(c.query);
    // Looks for the named part only, so the wording around it may change. An empty error fails
    // here too, as nothing is found in it.
    EXPECT_NE(result.error.find(c.named), std::string::npos)
        << c.query << " gave \"" << result.error << '"';
  }
}

// A long option is shown by its start, so the message stays a line or two.
TEST(PageOptions, ALongOptionIsCutInItsMessage) {
  struct Case {
    std::string query;
    std::string shown;
  };
  const std::string sevens(10000, '7');
  const std::string accents = "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9";
  for (const Case& c : {
           // An option is cut after 48 bytes: "time=" takes 5, which leaves 43 sevens before the
           // ellipsis. The last case is exactly 48 bytes long and must come through without one.
           Case{"?time=" + sevens, "time=" + std::string(43, '7') + "\u2026 is not a time of day"},
           Case{"?" + sevens + "=1", std::string(48, '7') + "\u2026:"},
           // 48 bytes end inside the 20th two-byte character: it is left out whole.
           Case{"?machine=x" + accents + accents + accents,
                "machine=x" + accents + accents.substr(0, 18) + "\u2026 is"},
           Case{"?time=" + std::string(43, '7'), "time=" + std::string(43, '7') + " is"},
       }) {
    const std::string error = ParsePageOptions(c.query).error;
    EXPECT_NE(error.find(c.shown), std::string::npos) << error;
    // The size is in bytes, so the ellipsis counts as three and each accented letter as two.
    EXPECT_LT(error.size(), 160u) << error;
  }
}

}  // namespace
}  // namespace fex
