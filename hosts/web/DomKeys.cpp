#include "hosts/web/DomKeys.h"

#include <array>

#include "pc/KeyNames.h"

namespace fex {
namespace {

struct DomName {
  std::string_view domKey;
  std::string_view name;  // as the key table names it
};

// The browser's names of the named keys.
const std::array<DomName, 11> kDomNames{{
    {"Tab", "tab"},
    {"Backspace", "backspace"},
    {"Escape", "esc"},
    {"Enter", "enter"},
    {" ", "space"},
    {"ArrowUp", "up"},
    {"ArrowDown", "down"},
    {"ArrowLeft", "left"},
    {"ArrowRight", "right"},
    {"Home", "home"},
    {"End", "end"},
}};

}  // namespace

std::optional<std::string> KeyNameForDomKey(std::string_view domKey) {
  for (const DomName& d : kDomNames) {
    if (d.domKey == domKey) {
      return std::string(d.name);
    }
  }
  // F1 to F12 are "f1" to "f12" in the table; one printable character is itself.
  std::string name(domKey);
  if (name.size() >= 2 && name[0] == 'F') {
    name[0] = 'f';
  } else if (name.size() != 1) {
    return std::nullopt;
  }
  if (!KeyTextForName(name)) {
    return std::nullopt;
  }
  return name;
}

std::optional<std::string> KeyTextForDomKey(std::string_view domKey) {
  const std::optional<std::string> name = KeyNameForDomKey(domKey);
  return name ? KeyTextForName(*name) : std::nullopt;
}

}  // namespace fex
