/*
 * Builds one JSON object from the running system, reading it without changing it. StateJson lays
 * out the top level and takes the programs, windows and mouse from a helper each. ordered_json
 * keeps keys in the order they are inserted, so moving an entry here changes the output.
 */
#include "formats/StateJson.h"

#include <string>

namespace fex {
namespace {

using Json = nlohmann::ordered_json;

std::string Text(std::string_view text) {
  return std::string(text);
}

Json RectJson(const WindowRect& rect) {
  // A braced list made up only of pairs that start with a string becomes a JSON object; other
  // lists become arrays.
  return Json{{"Width", rect.Width}, {"Height", rect.Height}, {"X1", rect.X1},
              {"X2", rect.X2},       {"Y1", rect.Y1},         {"Y2", rect.Y2}};
}

Json ProgramsJson(const Tables& tables) {
  Json programs = Json::array();
  // Index 0 is skipped, so record p lands at array position p - 1. Records not in use are written
  // too, which keeps that relation fixed.
  for (int16_t p = 1; p <= MAX_PROGRAMS; ++p) {
    const ProgramRecord& program = tables.ProgramTable[p];
    programs.push_back(Json{
        {"InUse", program.InUse}, {"Name", Text(program.Name.Text())}, {"ZPos", program.ZPos}});
  }
  return programs;
}

Json WindowsJson(const Tables& tables) {
  Json windows = Json::array();
  // As with the programs, no record is left out, so window n is found at position n - 1.
  for (int16_t n = 1; n <= MAX_WINDOWS; ++n) {
    const WindowRecord& window = tables.WindowTable[n];
    windows.push_back(Json{{"Name", Text(window.Name.Text())},
                           {"Title", Text(window.Title.Text())},
                           {"Layer", window.Layer},
                           {"Maximized", window.Maximized},
                           {"NormalRect", RectJson(window.NormalRect)},
                           {"DisplayedRect", RectJson(window.DisplayedRect)}});
  }
  return windows;
}

// Yes-or-no values of the mouse as the system's own: -1 yes, 0 no.
int YesNo(bool value) {
  return value ? -1 : 0;
}

// Position and button come from the kit, visibility and hot spot from the driver. A HotX of 14 is
// written as 7, while HotY goes out unchanged.
Json MouseJson(const System& system) {
  const Kit& kit = system.desktop.kit;
  const MouseDriver& driver = system.platform.host.Mouse();
  // The driver keeps the hot spot in its own units, two a pixel across.
  return Json{{"X", kit.MouseX()},
              {"Y", kit.MouseY()},
              {"Left", kit.MouseLeftButton()},
              {"Visible", YesNo(driver.Visible())},
              {"Shape", static_cast<int16_t>(system.pointers.Installed)},
              {"HotX", driver.HotX() / 2},
              {"HotY", driver.HotY()}};
}

}  // namespace

nlohmann::ordered_json StateJson(const System& system) {
  const Tables& tables = system.desktop.tables;
  // Position 0 of the array holds ZOrderList[1].
  Json zOrder = Json::array();
  for (int16_t i = 1; i <= MAX_PROGRAMS; ++i) {
    zOrder.push_back(tables.ZOrderList[i]);
  }
  const Interaction& interaction = system.interaction;
  return Json{{"ProgramCount", tables.ProgramCount},
              {"ZOrderList", zOrder},
              {"Programs", ProgramsJson(tables)},
              {"Windows", WindowsJson(tables)},
              {"Loop",
               {{"PointerRegion", static_cast<int16_t>(interaction.PointerRegion)},
                {"PressLatch", interaction.PressLatch},
                {"ActiveDrag", static_cast<int16_t>(interaction.ActiveDrag)},
                {"FaceRegion", static_cast<int16_t>(interaction.FaceRegion)}}},
              {"Mouse", MouseJson(system)}};
}

}  // namespace fex
