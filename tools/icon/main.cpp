// fexos-icon: the window's icon, cut from the desktop as the shell draws it
// after start-up: the top-left corner of the front window, its left title
// button and the start of its title bar, on the wallpaper, with the arrow
// pointer over it. Run at build time; writes the icon at each of the icon
// theme's sizes (for the desktop's menus, see IconSizes.h) into HICOLOR as
// SIZExSIZE/apps/fexos.png, and as a C++ table of palette indices (for the
// window); or, with --page, the web page's icons at the sizes given, scaled
// the same way.
//
//   fexos-icon DRIVE_D HICOLOR WindowIcon.cpp
//   fexos-icon DRIVE_D --page SIZE FILE.png [SIZE FILE.png]...

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "formats/RgbaPng.h"
#include "hosts/headless/HeadlessPc.h"
#include "shell/Shell.h"
#include "tools/icon/IconSizes.h"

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

bool WriteThemeSizes(const std::filesystem::path& hicolor, const std::vector<uint8_t>& icon) {
  for (const int size : fex::kIconThemeSizes) {
    const std::string name = std::to_string(size) + "x" + std::to_string(size);
    const std::filesystem::path folder = hicolor / name / "apps";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error || !fex::WriteRgbaPng(folder / "fexos.png", fex::IconAtSize(icon, kIconSize, size),
                                    size, size)) {
      std::fprintf(stderr, "fexos-icon: cannot write %s\n", (folder / "fexos.png").c_str());
      return false;
    }
  }
  return true;
}

// SIZE FILE pairs: the page's icons (the manifest names them).
bool WritePageIcons(std::span<char*> pairs, const std::vector<uint8_t>& icon) {
  for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
    const int size = std::atoi(pairs[i]);
    if (size < 1 ||
        !fex::WriteRgbaPng(pairs[i + 1], fex::IconAtSize(icon, kIconSize, size), size, size)) {
      std::fprintf(stderr, "fexos-icon: cannot write a %s-pixel icon to %s\n", pairs[i],
                   pairs[i + 1]);
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const bool page = argc >= 5 && argc % 2 == 1 && std::strcmp(argv[2], "--page") == 0;
  if (argc != 4 && !page) {
    std::fprintf(stderr,
                 "usage: fexos-icon DRIVE_D HICOLOR WindowIcon.cpp\n"
                 "       fexos-icon DRIVE_D --page SIZE FILE.png [SIZE FILE.png]...\n");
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
  if (page) {
    return WritePageIcons(std::span<char*>(argv + 3, static_cast<std::size_t>(argc - 3)), icon) ? 0
                                                                                                : 1;
  }
  if (!WriteThemeSizes(argv[2], icon)) {
    return 1;
  }
  if (!WriteTable(argv[3], icon)) {
    std::fprintf(stderr, "fexos-icon: cannot write %s\n", argv[3]);
    return 1;
  }
  return 0;
}
