/*
 * Checks two translations of a browser's key name: KeyTextForDomKey gives the text the keyboard
 * would deliver, KeyNameForDomKey the name scripts use. Each test walks a table and adds the key
 * name to a failure, so a bad row is identified and the rest still run.
 */
#include "hosts/web/DomKeys.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "pc/Keyboard.h"

namespace fex {
namespace {

TEST(DomKeys, BrowserKeyNamesGiveTheKeyboardsTexts) {
  struct Case {
    const char* domKey;
    std::string text;
  };
  // F10 is expected at kF1 + 9, so F1 to F10 must be consecutive scan codes; F11 and F12 have
  // constants of their own.
  for (const Case& c : {
           Case{"Tab", std::string(kTabKey)},
           Case{"Escape", std::string(kEscKey)},
           Case{"Enter", "\r"},
           Case{"Backspace", "\b"},
           Case{" ", " "},
           Case{"a", "a"},
           Case{"Z", "Z"},
           Case{"~", "~"},
           Case{"ArrowUp", ExtendedKey(scan::kUp)},
           Case{"ArrowDown", ExtendedKey(scan::kDown)},
           Case{"ArrowLeft", ExtendedKey(scan::kLeft)},
           Case{"ArrowRight", ExtendedKey(scan::kRight)},
           Case{"F1", ExtendedKey(scan::kF1)},
           Case{"F10", ExtendedKey(scan::kF1 + 9)},
           Case{"F11", ExtendedKey(scan::kF11)},
           Case{"F12", ExtendedKey(scan::kF12)},
       }) {
    // An empty optional never equals a string, so a missing text fails here without being
    // dereferenced.
    EXPECT_EQ(KeyTextForDomKey(c.domKey), c.text) << c.domKey;
  }
}

TEST(DomKeys, KeysWithoutATextGiveNothing) {
  // Matching is case-sensitive ("f1", "tab"), F0 and F13 lie just outside the function keys, and
  // "\xc3\xa9" is one non-ASCII character in two UTF-8 bytes.
  for (const char* domKey : {"Shift", "Control", "Dead", "F13", "F0", "f1", "Fn", "\xc3\xa9", "",
                             "Unidentified", "tab", "esc", "Home", "End"}) {
    EXPECT_FALSE(KeyTextForDomKey(domKey).has_value()) << domKey;
  }
}

// The player looks its keys up by these names; Home and End have a name but no text.
TEST(DomKeys, BrowserKeysGiveTheScriptsNames) {
  struct Case {
    const char* domKey;
    std::optional<std::string> name;
  };
  for (const Case& c : {
           Case{" ", "space"},
           Case{"ArrowLeft", "left"},
           Case{"ArrowRight", "right"},
           Case{"Home", "home"},
           Case{"End", "end"},
           Case{"Enter", "enter"},
           Case{".", "."},
           Case{"<", "<"},
           Case{"?", "?"},
           Case{"7", "7"},
           Case{"F5", "f5"},
           Case{"F13", std::nullopt},
           Case{"PageUp", std::nullopt},
           Case{"Shift", std::nullopt},
           Case{"\xc3\xa9", std::nullopt},
       }) {
    EXPECT_EQ(KeyNameForDomKey(c.domKey), c.name) << c.domKey;
  }
}

}  // namespace
}  // namespace fex
