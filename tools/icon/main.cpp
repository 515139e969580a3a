// fexos-icon: the window's icon, cut from the desktop as the shell draws it
// after start-up: the top-left corner of the front window, its left title
// button and the start of its title bar, on the wallpaper, with the arrow
// pointer over it. Run at build time; writes the icon as an indexed PNG (for
// the desktop's menus) and as a C++ table of palette indices (for the window).
//
//   fexos-icon DRIVE_D ICON.png WindowIcon.cpp

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <vector>

#include "formats/IndexedPng.h"
#include "hosts/headless/HeadlessPc.h"
#include "shell/Shell.h"

namespace {

constexpr int kIconSize = 48;
// Where on the screen the icon is cut, and where the pointer stands.
constexpr int kLeft = 38;
constexpr int kTop = 20;
constexpr int kPointerX = 60;
constexpr int kPointerY = 52;
constexpr int kPasses = 3;

bool WriteTable(const char* path, const std::vector<uint8_t>& icon) {
  std::ofstream out(path);
  out << "// Made by fexos-icon at build time: the window's icon, palette indices.\n"
         "#include \"hosts/sdl/WindowIcon.h\"\n\nnamespace fex {\n\n"
         "const std::array<uint8_t, kWindowIconSize * kWindowIconSize> kWindowIcon = {\n";
  for (std::size_t i = 0; i < icon.size(); ++i) {
    out << (i % kIconSize == 0 ? "    " : " ") << static_cast<int>(icon[i]) << ',';
    if (i % kIconSize == kIconSize - 1) {
      out << '\n';
    }
  }
  out << "};\n\n}  // namespace fex\n";
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: fexos-icon DRIVE_D ICON.png WindowIcon.cpp\n");
    return 2;
  }
  fex::HeadlessPc pc(argv[1]);
  fex::Shell shell(pc.platform);
  if (!shell.StartUp()) {
    std::fprintf(stderr, "fexos-icon: the shell did not start\n");
    return 1;
  }
  pc.host.SetMouse(kPointerX, kPointerY);
  for (int pass = 0; pass < kPasses; ++pass) {
    shell.RunPass();
  }
  pc.host.PollInput();  // shows the last pass's picture, the pointer over it
  const auto& picture = pc.host.ShownPicture();
  std::vector<uint8_t> icon;
  icon.reserve(kIconSize * kIconSize);
  for (int y = kTop; y < kTop + kIconSize; ++y) {
    for (int x = kLeft; x < kLeft + kIconSize; ++x) {
      icon.push_back(picture[static_cast<std::size_t>(y * fex::kLayerWidth + x)]);
    }
  }
  if (!fex::WriteIndexedPng(argv[2], icon, kIconSize, kIconSize) || !WriteTable(argv[3], icon)) {
    std::fprintf(stderr, "fexos-icon: cannot write %s or %s\n", argv[2], argv[3]);
    return 1;
  }
  return 0;
}
