/*
 * Sorts SDL key presses by scancode, the key's physical place, so the host's layout doesn't
 * matter. WindowInput asks WindowKeyOf first and goes no further on a hit; otherwise the press
 * goes to PlayerKeyName while a session plays, else to ShellKeyText. Nothing here keeps state, and
 * key repeats are left to the caller.
 */
#include "hosts/sdl/SdlKeys.h"

#include <array>
#include <string_view>

#include "pc/KeyNames.h"

namespace fex {

namespace {

// By the names the keyboard gives them their key texts under. F10, F11 and
// F12 are the window's.
struct NamedSdlKey {
  SDL_Scancode key;
  std::string_view name;
};

// Keep the count equal to the rows: one too high leaves a zeroed row that matches
// SDL_SCANCODE_UNKNOWN. Printable keys stay out, space included, since they also arrive as text
// and would be pushed twice.
constexpr std::array<NamedSdlKey, 18> kNamedKeys = {{
    {SDL_SCANCODE_TAB, "tab"},
    {SDL_SCANCODE_ESCAPE, "esc"},
    {SDL_SCANCODE_RETURN, "enter"},
    {SDL_SCANCODE_KP_ENTER, "enter"},
    {SDL_SCANCODE_BACKSPACE, "backspace"},
    {SDL_SCANCODE_UP, "up"},
    {SDL_SCANCODE_DOWN, "down"},
    {SDL_SCANCODE_LEFT, "left"},
    {SDL_SCANCODE_RIGHT, "right"},
    {SDL_SCANCODE_F1, "f1"},
    {SDL_SCANCODE_F2, "f2"},
    {SDL_SCANCODE_F3, "f3"},
    {SDL_SCANCODE_F4, "f4"},
    {SDL_SCANCODE_F5, "f5"},
    {SDL_SCANCODE_F6, "f6"},
    {SDL_SCANCODE_F7, "f7"},
    {SDL_SCANCODE_F8, "f8"},
    {SDL_SCANCODE_F9, "f9"},
}};

}  // namespace

WindowKey WindowKeyOf(const SDL_KeyboardEvent& key) {
  const SDL_Scancode code = key.keysym.scancode;
  // Enter needs either Alt held; plain Enter ends as None and so reaches the player or the shell.
  if (code == SDL_SCANCODE_F11 || ((code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER) &&
                                   (key.keysym.mod & KMOD_ALT) != 0)) {
    return WindowKey::Fullscreen;
  }
  if (code == SDL_SCANCODE_F10) {
    return WindowKey::Aspect;
  }
  if (code == SDL_SCANCODE_F12 || code == SDL_SCANCODE_PRINTSCREEN) {
    return (key.keysym.mod & KMOD_SHIFT) != 0 ? WindowKey::Movie : WindowKey::Screenshot;
  }
  return WindowKey::None;
}

std::optional<std::string> PlayerKeyName(const SDL_KeyboardEvent& key) {
  switch (key.keysym.scancode) {
    // WindowInput skips the space in text input, so one press gives one name.
    case SDL_SCANCODE_SPACE:
      return "space";
    case SDL_SCANCODE_LEFT:
      return "left";
    case SDL_SCANCODE_RIGHT:
      return "right";
    case SDL_SCANCODE_HOME:
      return "home";
    case SDL_SCANCODE_END:
      return "end";
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      return "enter";
    default:
      return std::nullopt;
  }
}

std::optional<std::string> ShellKeyText(SDL_Scancode key) {
  for (const NamedSdlKey& named : kNamedKeys) {
    if (named.key == key) {
      return KeyTextForName(named.name);
    }
  }
  return std::nullopt;
}

}  // namespace fex
