// libfexos-present-counter.so: loaded with LD_PRELOAD into fexos by
// tools/bench-window, it counts the frames put on the display and the passes
// of the main loop (one pointer read a pass) into a file the script reads
// while fexos runs. The file holds two 64-bit counters, mapped shared, so a
// count costs no system call.

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>

namespace {

struct Counters {
  std::atomic<uint64_t> presents;
  std::atomic<uint64_t> passes;
};

Counters* Shared() {
  static Counters* const counters = []() -> Counters* {
    const char* path = std::getenv("FEXOS_PRESENT_COUNTS");
    if (path == nullptr) {
      return nullptr;
    }
    const int fd = open(path, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ftruncate(fd, sizeof(Counters)) != 0) {
      return nullptr;
    }
    void* memory = mmap(nullptr, sizeof(Counters), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd);
    return memory == MAP_FAILED ? nullptr : static_cast<Counters*>(memory);
  }();
  return counters;
}

void CountPresent() {
  if (Counters* c = Shared()) {
    c->presents.fetch_add(1, std::memory_order_relaxed);
  }
}

template <typename Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

// The SDL entry points, declared by hand: the shim needs no SDL headers.
extern "C" {

void SDL_RenderPresent(void* renderer) {
  static const auto next = Next<void (*)(void*)>("SDL_RenderPresent");
  CountPresent();
  next(renderer);
}

int SDL_UpdateWindowSurface(void* window) {
  static const auto next = Next<int (*)(void*)>("SDL_UpdateWindowSurface");
  CountPresent();
  return next(window);
}

int SDL_UpdateWindowSurfaceRects(void* window, const void* rects, int count) {
  static const auto next = Next<int (*)(void*, const void*, int)>("SDL_UpdateWindowSurfaceRects");
  CountPresent();
  return next(window, rects, count);
}

uint32_t SDL_GetMouseState(int* x, int* y) {
  static const auto next = Next<uint32_t (*)(int*, int*)>("SDL_GetMouseState");
  if (Counters* c = Shared()) {
    c->passes.fetch_add(1, std::memory_order_relaxed);
  }
  return next(x, y);
}

}  // extern "C"
