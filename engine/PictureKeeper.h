#pragma once

// What the user asks for between passes beyond the player (a screenshot, a
// movie), host-neutral: a host's program says the request, the engine hands
// it on, after the pass that saw it, to the keeper the program gave it
// (record/ writes them as files), which records its own script lines
// through the engine.

namespace fex {

class Engine;

enum class PictureRequest {
  Screenshot,           // the picture as shown, pointer and all
  ScreenshotNoPointer,  // the picture shown without the pointer (the host hid it)
  ToggleMovie,
};

class PictureKeeper {
 public:
  virtual ~PictureKeeper() = default;
  // After each pass that is shown (none of a seek's): a movie's frame.
  virtual void AfterPass(Engine& engine) = 0;
  virtual void Do(PictureRequest request, Engine& engine) = 0;
  // Before a seek's passes, which are not shown: a movie of the passes
  // shown ends here, as its recording's lines then say.
  virtual void BeforeSeek(Engine& engine) = 0;
  // After the shell's shutdown (or a failed start-up), before the recording's end.
  virtual void End(Engine& engine) = 0;
};

}  // namespace fex
