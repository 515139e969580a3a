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
const std::array<DomName, 9> kDomNames{{
    {"Tab", "tab"},
    {"Backspace", "backspace"},
    {"Escape", "esc"},
    {"Enter", "enter"},
    {" ", "space"},
    {"ArrowUp", "up"},
    {"ArrowDown", "down"},
    {"ArrowLeft", "left"},
    {"ArrowRight", "right"},
}};

}  // namespace

std::optional<std::string> KeyTextForDomKey(std::string_view domKey) {
  for (const DomName& d : kDomNames) {
    if (d.domKey == domKey) {
      return KeyTextForName(d.name);
    }
  }
  // F1 to F12 are "f1" to "f12" in the table; one printable character is itself.
  if (domKey.size() >= 2 && domKey[0] == 'F') {
    std::string name(domKey);
    name[0] = 'f';
    return KeyTextForName(name);
  }
  if (domKey.size() == 1) {
    return KeyTextForName(domKey);
  }
  return std::nullopt;
}

}  // namespace fex
