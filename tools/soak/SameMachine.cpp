/*
 * Compares two machines part by part and returns a sentence naming the first part that differs, or
 * an empty string when none does. MachinesDiffer runs the checks in a fixed order, layers and
 * shown picture first, then the shell's state, then the host's mouse and keyboard, and returns at
 * the first mismatch, so later differences go unreported. Plain structs are compared with memcmp,
 * the rest field by field through the helpers. Neither machine is changed by the comparison.
 */
#include "tools/soak/SameMachine.h"

#include <cstring>
#include <type_traits>

#include "formats/StateJson.h"

namespace fex {

namespace {

// Compared by their bytes: every byte of them is a field's.
static_assert(std::has_unique_object_representations_v<Interaction>);
static_assert(std::has_unique_object_representations_v<Tables>);

bool SameLook(const DrawnWindow& a, const DrawnWindow& b) {
  return a.Window == b.Window && a.Layer == b.Layer && a.Maximized == b.Maximized &&
         a.Active == b.Active && a.Rect == b.Rect && a.Title.Stored() == b.Title.Stored();
}

bool SameDrawn(const DrawnDesktop& a, const DrawnDesktop& b) {
  if (a.BackdropCount != b.BackdropCount || !SameLook(a.Front, b.Front)) {
    return false;
  }
  // Goes through the whole of Backdrop, not just its first BackdropCount entries, so a leftover
  // entry past the count also makes the two differ.
  for (std::size_t i = 0; i < a.Backdrop.size(); ++i) {
    if (!SameLook(a.Backdrop[i], b.Backdrop[i])) {
      return false;
    }
  }
  return true;
}

bool SameDriver(const MouseDriver& a, const MouseDriver& b) {
  return a.DriverX() == b.DriverX() && a.DriverY() == b.DriverY() && a.LeftDown() == b.LeftDown() &&
         a.Visible() == b.Visible() && a.Shape() == b.Shape() && a.HotX() == b.HotX() &&
         a.HotY() == b.HotY();
}

std::string LayersDiffer(const Kit& a, const Kit& b) {
  for (int16_t layer = kScreenLayer; layer <= kMaxOffscreenLayers; ++layer) {
    const auto pa = a.LayerPixels(layer);
    const auto pb = b.LayerPixels(layer);
    // The sizes are compared first, so memcmp never reads past the end of the shorter layer.
    if (pa.size() != pb.size() || std::memcmp(pa.data(), pb.data(), pa.size()) != 0) {
      return "layer " + std::to_string(layer) + " differs";
    }
    if (!(a.Damage(layer) == b.Damage(layer))) {
      return "layer " + std::to_string(layer) + "'s damage differs";
    }
  }
  return {};
}

}  // namespace

std::string MachinesDiffer(const MachineView& a, const MachineView& b) {
  if (std::string layers = LayersDiffer(a.kit, b.kit); !layers.empty()) {
    return layers;
  }
  if (a.host.ShownPicture() != b.host.ShownPicture()) {
    return "the shown picture differs";
  }
  const System& sa = a.shell.system();
  const System& sb = b.shell.system();
  // Comes before the byte comparison of the tables because its message prints both states, where
  // memcmp could only say that they differ.
  if (const std::string ja = StateJson(sa).dump(), jb = StateJson(sb).dump(); ja != jb) {
    return "the state differs:\n" + ja + "\n" + jb;
  }
  if (std::memcmp(&sa.desktop.tables, &sb.desktop.tables, sizeof(Tables)) != 0) {
    return "the tables' bytes differ";
  }
  if (std::memcmp(&sa.interaction, &sb.interaction, sizeof(Interaction)) != 0) {
    return "the interaction differs";
  }
  if (!SameDrawn(sa.desktop.drawn, sb.desktop.drawn)) {
    return "what the composition last drew differs";
  }
  if (sa.pointers.Slots != sb.pointers.Slots || sa.pointers.Installed != sb.pointers.Installed) {
    return "the pointer shapes differ";
  }
  if (sa.LastKey != sb.LastKey) {
    return "the last key differs";
  }
  // Next moves a generator on, so the numbers are drawn from copies and both machines keep their
  // place in the sequence. Equal seeds alone would not show that both have drawn equally often,
  // hence the two draws.
  Random ra = sa.random;
  Random rb = sb.random;
  if (ra.LastSeed() != rb.LastSeed() || ra.Next() != rb.Next() || ra.Next() != rb.Next()) {
    return "the random generators differ";
  }
  if (!SameDriver(a.host.Mouse(), b.host.Mouse())) {
    return "the mouse drivers differ";
  }
  const Keyboard::State ka = a.host.Keys().SaveState();
  const Keyboard::State kb = b.host.Keys().SaveState();
  if (ka.queue != kb.queue || ka.reads != kb.reads) {
    return "the keyboards differ";
  }
  if (a.shell.Passes() != b.shell.Passes() || a.shell.ExitCode() != b.shell.ExitCode()) {
    return "the passes or the exit codes differ";
  }
  return {};
}

}  // namespace fex
