#pragma once

// An animated GIF of the desktop, one picture handed in for every pass of the
// main loop, written as it goes with Debian's giflib.
//
// Timing: the emulated display runs 70 passes a second, pass n beginning at
// round(100 n / 70) hundredths of a second (pc/DisplayClock.h). Browsers play a frame shorter than
// 2/100 s as about 1/10 s, so a pass begins a new frame only once 2/100 s have
// gone since the frame before began; otherwise it is merged into that frame
// (the frame keeps the picture of the pass that began it). The movie ends on
// the picture of its last pass, and its frames add up to the passes' own time
// rounded to 1/100 s (a movie of one pass lasts 2/100 s, the shortest frame).
//
// Size: a frame equal to the one before only lengthens it; every other frame
// is the rectangle that changed, in which the pixels left as they were are
// written in a colour the changed ones do not use, marked transparent, so the
// compressor sees long runs of one value. The colours are the VGA's default
// palette; the movie loops.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>

#include "pc/DescriptorWriter.h"
#include "pc/LayerGeometry.h"

namespace fex {

class GifMovie {
 public:
  // Every pixel becomes scale x scale pixels of the movie (1 to 8).
  static constexpr int kMaxScale = 8;
  // Nothing when the file cannot be created.
  static std::unique_ptr<GifMovie> Create(const std::filesystem::path& file, int scale = 1);
  // Into a file being written (formats/FileReplace.h's FileBeside), which
  // must outlive the movie. Nothing when its start cannot be written.
  static std::unique_ptr<GifMovie> Create(DescriptorWriter& out, int scale = 1);
  ~GifMovie();
  GifMovie(const GifMovie&) = delete;
  GifMovie& operator=(const GifMovie&) = delete;

  // What the user saw after one more pass.
  void AddPass(std::span<const uint8_t, kLayerBytes> picture);
  // Writes the frames still held and ends the file. False when anything could
  // not be written. Called by the destructor if not before.
  bool Close();

  long Passes() const { return passes_; }
  long FramesWritten() const { return framesWritten_; }

 private:
  struct Encoder;
  using Picture = std::array<uint8_t, kLayerBytes>;
  struct Frame {
    Picture picture;
    int delay = 0;  // hundredths of a second
  };

  GifMovie(std::unique_ptr<Encoder> encoder, int scale);
  static std::unique_ptr<GifMovie> Begin(std::unique_ptr<Encoder> encoder, DescriptorWriter& out,
                                         int scale);
  void Emit(const Picture& picture, int delay);
  void Write(const Frame& frame);

  std::unique_ptr<Encoder> encoder_;
  int scale_;
  bool failed_ = false;
  bool closed_ = false;
  long passes_ = 0;
  long framesWritten_ = 0;
  // The frame the current pass belongs to: its first pass's picture and start.
  Picture open_{};
  int openStart_ = 0;
  Picture latest_{};
  // The last frame handed on, held until the next shows whether it repeats.
  // Filled in place when one is held, never built as a temporary: a frame
  // is too large for the stack under a memory limit.
  Frame held_;
  bool holding_ = false;
  // What a viewer shows after the frames written so far.
  Picture canvas_{};
};

}  // namespace fex
