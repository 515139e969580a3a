// The seven pointer files' contents, from one input: seven length bytes, then
// the files' bytes one after the other (a file runs short where the input
// ends). Start-up must load each slot as the file's first 64 bytes padded
// with zeros, and a few passes over the window's regions must show them.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "hosts/headless/HeadlessPc.h"
#include "pointer/PointerShapes.h"
#include "shell/Shell.h"
#include "tests/fuzz/ScratchFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  // One scratch folder for the process; libFuzzer calls in from one thread.
  static const fex::fuzz::ScratchFolder scratch;
  std::array<fex::PointerShape, fex::POINTER_SLOTS + 1> expected{};
  std::size_t at = fex::POINTER_SLOTS;
  for (int16_t slot = 1; slot <= fex::POINTER_SLOTS; ++slot) {
    const std::size_t wanted = static_cast<std::size_t>(slot) <= size ? data[slot - 1] : 0;
    const std::size_t length = at < size ? std::min(wanted, size - at) : 0;
    const std::string file =
        (scratch.Cursors() / std::string(fex::kPointerSlots[slot].file)).string();
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data + std::min(at, size)),
               static_cast<std::streamsize>(length));
    std::copy_n(data + std::min(at, size), std::min<std::size_t>(length, 64),
                expected[slot].begin());
    at += length;
  }

  const auto pc = std::make_unique<fex::HeadlessPc>(scratch.Drive());
  const auto shell = std::make_unique<fex::Shell>(pc->platform);
  if (!shell->StartUp()) {
    std::abort();
  }
  for (int16_t slot = 1; slot <= fex::POINTER_SLOTS; ++slot) {
    if (shell->system().pointers.Slots[slot] != expected[slot]) {
      std::abort();
    }
  }
  // Over the front window's frame, title and content, and the desktop.
  constexpr std::array<std::array<int, 2>, 6> kPoints{
      {{10, 10}, {48, 100}, {100, 28}, {203, 100}, {120, 153}, {100, 100}}};
  for (const auto& [x, y] : kPoints) {
    pc->host.SetMouse(x, y);
    shell->RunPass();
    const fex::PointerSlot shown = shell->system().pointers.Installed;
    if (pc->host.Mouse().Shape() != expected[fex::SlotIndex(shown)]) {
      std::abort();
    }
  }
  pc->host.PushKey("\x1b");
  shell->RunPass();
  shell->ShutDown();
  return 0;
}
