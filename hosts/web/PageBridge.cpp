#include "hosts/web/PageBridge.h"

#include <emscripten.h>
#include <emscripten/heap.h>

#include <array>
#include <string>

namespace fex {

// What the page holds of the program for as long as it is open: the player
// it steps and the buffer a key's name comes through as the page asks.
struct PageLink {
  PageStepped& stepped;
  std::array<char, 32> key{};
};

}  // namespace fex

namespace {

// clang-format off
EM_JS(int, NextCommand, (double* value, char* key, int keySize), {
  const command = Module.fexPlayer.commands.shift();
  if (command === undefined) return 0;
  HEAPF64[value >> 3] = command.value ?? 0;
  stringToUTF8(command.key ?? "", key, keySize);
  return command.code;
});

// The page asks, as a key comes, whether it is the player's, through the
// link's name buffer at `name`.
EM_JS(void, OfferPlayerKeys, (void* link, char* name, int size), {
  Module.fexPlayer.takesKey = (key) => {
    if (lengthBytesUTF8(key) >= size) return false;
    stringToUTF8(key, name, size);
    return Module._fexos_player_takes_key(link) !== 0;
  };
  Module.fexKeyList = [];
});

EM_JS(void, ListPlayerKey, (const char* keys, const char* does), {
  Module.fexKeyList.push({keys: UTF8ToString(keys), does: UTF8ToString(does)});
});

EM_JS(void, ListedPlayerKeys, (), {
  if (Module.fexPlayer.keys) Module.fexPlayer.keys(Module.fexKeyList);
  delete Module.fexKeyList;
});

EM_JS(void, ShowKeys, (), {
  if (Module.fexPlayer.showKeys) Module.fexPlayer.showKeys();
});

EM_JS(int, OpenedBytes, (), {
  return Module.fexPlayer.opened.bytes.length;
});

EM_JS(void, TakeOpenedSession, (char* bytes, char* name, int nameSize, bool copy), {
  const opened = Module.fexPlayer.opened;
  if (copy) HEAPU8.set(opened.bytes, bytes);
  stringToUTF8(opened.name, name, nameSize);
  Module.fexPlayer.opened = null;
});

EM_JS(void, ShowPlayer, (int shown, double played, double passes, int speed, bool seeking), {
  Module.fexPlayer.show({shown, played, passes, speed, seeking});
});

EM_JS(void, Refuse, (const char* text, int length), {
  Module.fexPlayer.refuse(UTF8ToString(text, length));
});

EM_JS(void, Note, (const char* text, int length), {
  Module.fexPlayer.note(UTF8ToString(text, length));
});

EM_JS(void, Deliver, (const char* bytes, int length, int what), {
  Module.fexPlayer.deliver(HEAPU8.slice(bytes, bytes + length), what);
});

EM_JS(void, Ended, (int exitCode), {
  Module.fexHost.ended(exitCode);
});

EM_JS(void, Begun, (), {
  Module.fexHost.begun();
});

EM_JS(void, RefuseStart, (const char* message, int length, int exitCode), {
  Module.fexHost.refuse(UTF8ToString(message, length), exitCode);
});

EM_JS(void, Keyframes, (double count, double bytes), {
  Module.fexKeyframes = {count, bytes};
});

// The page's side of the steps: the first once the page's player is ready
// (it has read the address's session), then each when the step before asks:
// at a time on the page's clock (ms), or once the page asks something. A
// hidden page (Module.fexHost says) steps again only once it is shown, and
// then still at that time, so that a tab opened behind others keeps the rest
// of its start-up pause (Module.fexParked says it waits so, for the tests to
// wait for). A step that throws stops the shell, so the page says so instead
// of standing still.
EM_JS(void, Steps, (void* link), {
  const step = () => {
    let next;
    try {
      next = Module._fexos_step(link, performance.now(), Module.fexPlayer.commands.length > 0);
    } catch (error) {
      if (Module.onAbort) Module.onAbort(error instanceof Error ? error.message : String(error));
      throw error;
    }
    const later = () => setTimeout(step, Math.max(0, next - performance.now()));
    if (next < 0) {
      Module.fexPlayer.nextCommand().then(step);
    } else if (Module.fexHost.hidden()) {
      Module.fexParked = true;
      Module.fexHost.whenShown(() => {
        Module.fexParked = false;
        later();
      });
    } else {
      later();
    }
  };
  Module.fexPlayer.ready.then(step);
});
// clang-format on

int Length(std::string_view text) {
  return static_cast<int>(text.size());
}

}  // namespace

namespace fex {

int NextPageCommand(double& value, std::span<char> key) {
  value = 0;
  return NextCommand(&value, key.data(), static_cast<int>(key.size()));
}

void ShowPlayerKeys() {
  ShowKeys();
}

std::size_t OpenedSize() {
  return static_cast<std::size_t>(OpenedBytes());
}

void TakeOpened(char* bytes, std::span<char> name, bool copy) {
  TakeOpenedSession(bytes, name.data(), static_cast<int>(name.size()), copy);
}

void ShowPlayerReport(int shown, int64_t played, int64_t passes, int speed, bool seeking) {
  ShowPlayer(shown, static_cast<double>(played), static_cast<double>(passes), speed, seeking);
}

void ShowRefusal(std::string_view text) {
  Refuse(text.data(), Length(text));
}

void ShowNote(std::string_view text) {
  Note(text.data(), Length(text));
}

void DeliverRecording(std::string_view bytes, int what) {
  Deliver(bytes.data(), Length(bytes), what);
}

void ShellBegun() {
  Begun();
}

void ShellEnded(int exitCode) {
  Ended(exitCode);
}

void RefuseToStart(std::string_view message, int exitCode) {
  RefuseStart(message.data(), Length(message), exitCode);
}

void KeyframesBuilt(std::size_t count, std::size_t bytes) {
  Keyframes(static_cast<double>(count), static_cast<double>(bytes));
}

double PageNow() {
  return emscripten_get_now();
}

// The module grows to the room asked for, if the browser gives it, before
// anything is made in it; memory grown into stays the module's own.
bool HasRoomFor(std::size_t bytes) {
  const std::uintptr_t top = *emscripten_get_sbrk_ptr();
  const std::uintptr_t needed = top + bytes;
  return needed <= emscripten_get_heap_size() || emscripten_resize_heap(needed) != 0;
}

void StepFromThePage(PageStepped& stepped, std::span<const PageKeyHelp> keys) {
  // The page holds the link for as long as it is open.
  auto* link = new PageLink{stepped};
  OfferPlayerKeys(link, link->key.data(), static_cast<int>(link->key.size()));
  for (const PageKeyHelp& key : keys) {
    ListPlayerKey(std::string(key.keys).c_str(), std::string(key.does).c_str());
  }
  ListedPlayerKeys();
  Steps(link);
}

}  // namespace fex

// The page asks this as a key comes (OfferPlayerKeys): whether the key in the
// link's buffer is one of the player's.
extern "C" EMSCRIPTEN_KEEPALIVE int fexos_player_takes_key(void* link) {
  const auto& page = *static_cast<const fex::PageLink*>(link);
  return page.stepped.TakesKey(page.key.data()) ? 1 : 0;
}

// The page's scheduler calls this (Steps).
extern "C" EMSCRIPTEN_KEEPALIVE double fexos_step(void* link, double now, bool asked) {
  return static_cast<fex::PageLink*>(link)->stepped.Step(now, asked);
}
