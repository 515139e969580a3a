/*
 * Encodes a run of 8-bit pictures as a looping GIF through giflib. AddPass groups passes into
 * frames of at least kShortestDelay and hands each finished one to Emit, which holds it until a
 * different picture arrives; Write then stores the part that differs from canvas_, the picture a
 * viewer has so far. Close settles the last frame's length, writes the held frame and only then
 * ends the file. Bytes leave through WriteBytes, and a failed frame sets failed_, after which no
 * more frames are written.
 */
#include "formats/GifMovie.h"

#include <fcntl.h>
#include <gif_lib.h>
#include <unistd.h>

#include <algorithm>
#include <new>
#include <utility>
#include <vector>

#include "pc/DisplayClock.h"
#include "pc/Palette.h"

namespace fex {

namespace {

constexpr int kShortestDelay = 2;  // hundredths of a second
constexpr int kColours = 256;

struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// The smallest rectangle holding every pixel in which the two pictures differ;
// empty (width 0) when they are the same.
Rect ChangedRect(std::span<const uint8_t> before, std::span<const uint8_t> after) {
  int left = kLayerWidth;
  int right = -1;
  int top = kLayerHeight;
  int bottom = -1;
  for (int y = 0; y < kLayerHeight; ++y) {
    const uint8_t* a = before.data() + y * kLayerWidth;
    const uint8_t* b = after.data() + y * kLayerWidth;
    if (std::equal(a, a + kLayerWidth, b)) {
      continue;
    }
    top = std::min(top, y);
    bottom = y;
    int first = 0;
    // The row is known to differ somewhere, so both scans stop inside it without a bounds check.
    while (a[first] == b[first]) {
      ++first;
    }
    int last = kLayerWidth - 1;
    while (a[last] == b[last]) {
      --last;
    }
    left = std::min(left, first);
    right = std::max(right, last);
  }
  if (bottom < 0) {
    return {};
  }
  // The edges are inclusive, hence the + 1: a single changed pixel at x 5, y 3 gives {5, 3, 1, 1}.
  return {left, top, right - left + 1, bottom - top + 1};
}

// giflib's want of memory is the program's, not a file that could not be written.
void ThrowIfOutOfMemory(int error) {
  if (error == E_GIF_ERR_NOT_ENOUGH_MEM) {
    throw std::bad_alloc();
  }
}

}  // namespace

struct GifMovie::Encoder {
  // Closing the GIF still writes its end through the writer, so gif goes first, then the writer,
  // and the descriptor last.
  ~Encoder() {
    if (gif != nullptr) {
      int error = 0;
      EGifCloseFile(gif, &error);
    }
    owned.reset();
    if (ownedFd >= 0) {
      close(ownedFd);
    }
  }
  GifFileType* gif = nullptr;
  DescriptorWriter* out = nullptr;
  // A movie made at a path of its own holds its file.
  int ownedFd = -1;
  std::unique_ptr<DescriptorWriter> owned;
};

namespace {

// giflib's output: everything through the writer, so that EINTR and short
// writes are no failure; what it could not write is.
int WriteBytes(GifFileType* gif, const GifByteType* bytes, int count) {
  auto* out = static_cast<DescriptorWriter*>(gif->UserData);
  // giflib takes any count other than the one it asked for as a failed write, so 0 reports the
  // error.
  return out->Write(bytes, static_cast<std::size_t>(count)) ? count : 0;
}

}  // namespace

std::unique_ptr<GifMovie> GifMovie::Create(const std::filesystem::path& file, int scale) {
  // Checked before the open, whose O_TRUNC would empty an existing file even for a scale that is
  // refused.
  if (scale < 1 || scale > kMaxScale) {
    return nullptr;
  }
  auto encoder = std::make_unique<Encoder>();
  encoder->ownedFd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (encoder->ownedFd < 0) {
    return nullptr;
  }
  encoder->owned = std::make_unique<DescriptorWriter>(encoder->ownedFd);
  // Taken before encoder is moved from. The writer lives on the heap, so the reference stays good
  // while its owner changes hands.
  DescriptorWriter& out = *encoder->owned;
  return Begin(std::move(encoder), out, scale);
}

std::unique_ptr<GifMovie> GifMovie::Create(DescriptorWriter& out, int scale) {
  if (scale < 1 || scale > kMaxScale) {
    return nullptr;
  }
  return Begin(std::make_unique<Encoder>(), out, scale);
}

std::unique_ptr<GifMovie> GifMovie::Begin(std::unique_ptr<Encoder> encoder, DescriptorWriter& out,
                                          int scale) {
  encoder->out = &out;
  int error = 0;
  encoder->gif = EGifOpen(&out, WriteBytes, &error);
  if (encoder->gif == nullptr) {
    ThrowIfOutOfMemory(error);
    return nullptr;
  }
  std::array<GifColorType, kColours> colours{};
  const auto& vga = DefaultVgaPalette();
  for (std::size_t i = 0; i < colours.size(); ++i) {
    colours[i] = GifColorType{vga[i].r, vga[i].g, vga[i].b};
  }
  ColorMapObject* palette = GifMakeMapObject(kColours, colours.data());
  if (palette == nullptr) {
    throw std::bad_alloc();
  }
  // Must come before the screen descriptor, because the version goes out in the header written
  // with it; the extensions used here need GIF89a.
  EGifSetGifVersion(encoder->gif, true);
  const bool started =
      palette != nullptr && EGifPutScreenDesc(encoder->gif, kLayerWidth * scale,
                                              kLayerHeight * scale, 8, 0, palette) == GIF_OK;
  GifFreeMapObject(palette);
  // The application extension that makes browsers loop the movie for ever.
  static constexpr char kLoopApplication[] = "NETSCAPE2.0";
  static constexpr GifByteType kLoopForever[] = {1, 0, 0};
  const bool looped =
      started && EGifPutExtensionLeader(encoder->gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
      EGifPutExtensionBlock(encoder->gif, sizeof kLoopApplication - 1, kLoopApplication) ==
          GIF_OK &&
      EGifPutExtensionBlock(encoder->gif, sizeof kLoopForever, kLoopForever) == GIF_OK &&
      EGifPutExtensionTrailer(encoder->gif) == GIF_OK;
  if (!looped) {
    ThrowIfOutOfMemory(encoder->gif->Error);
    return nullptr;
  }
  return std::unique_ptr<GifMovie>(new GifMovie(std::move(encoder), scale));
}

GifMovie::GifMovie(std::unique_ptr<Encoder> encoder, int scale)
    : encoder_(std::move(encoder)), scale_(scale) {}

GifMovie::~GifMovie() {
  Close();
}

void GifMovie::AddPass(std::span<const uint8_t, kLayerBytes> picture) {
  if (closed_) {
    return;
  }
  const int start = PassStartHundredths(passes_);
  // Passes 0, 1 and 2 start at 0, 1 and 3 hundredths: pass 1 is merged into the frame pass 0
  // began, and pass 2 ends that frame with a delay of 3.
  if (passes_ == 0 || start - openStart_ >= kShortestDelay) {
    if (passes_ > 0) {
      Emit(open_, start - openStart_);
    }
    std::copy(picture.begin(), picture.end(), open_.begin());
    openStart_ = start;
  }
  // Kept even for a merged pass, since Close ends the movie on this picture and not on open_.
  std::copy(picture.begin(), picture.end(), latest_.begin());
  ++passes_;
}

bool GifMovie::Close() {
  if (closed_) {
    return !failed_;
  }
  closed_ = true;
  if (passes_ > 0) {
    // The last frame shows the last pass, until the end of the movie's time.
    const int left = PassStartHundredths(passes_) - openStart_;
    // A movie of one pass has 1 left and no frame before it, so it is lengthened to 2. After three
    // differing passes, 4 - 3 = 1 is left and the held frame has 3: it gives up 1, and the two
    // frames of 2 still add up to 4.
    if (left >= kShortestDelay || !holding_) {
      Emit(latest_, std::max(left, kShortestDelay));
    } else if (held_.delay - (kShortestDelay - left) >= kShortestDelay) {
      // Too short for a frame of its own: it takes the end of the frame before.
      held_.delay -= kShortestDelay - left;
      Emit(latest_, kShortestDelay);
    } else {
      // The held frame has no time to spare, so it takes on the last picture as well: a held 2
      // with 1 left becomes one frame of 3.
      held_.picture = latest_;
      held_.delay += left;
    }
    Write(held_);
    holding_ = false;
  }
  int error = 0;
  // Flushed after giflib has closed, because closing adds the file's last bytes to the writer.
  if (EGifCloseFile(encoder_->gif, &error) != GIF_OK || !encoder_->out->Flush()) {
    failed_ = true;
  }
  encoder_->gif = nullptr;
  // Set to -1 as it is closed, so that the Encoder's destructor does not close the same number
  // again.
  if (encoder_->ownedFd >= 0 && close(std::exchange(encoder_->ownedFd, -1)) != 0) {
    failed_ = true;
  }
  return !failed_;
}

void GifMovie::Emit(const Picture& picture, int delay) {
  // Two equal pictures of 3 hundredths each become one frame of 6. Close also counts on the held
  // frame being unwritten when it changes its delay or picture.
  if (holding_ && held_.picture == picture) {
    held_.delay += delay;
    return;
  }
  if (holding_) {
    Write(held_);
  }
  // Filled in place: a frame is too large for the stack under a memory limit.
  holding_ = true;
  held_.picture = picture;
  held_.delay = delay;
}

void GifMovie::Write(const Frame& frame) {
  if (failed_) {
    return;
  }
  const bool first = framesWritten_ == 0;
  // The first frame is written whole, as canvas_ does not yet stand for anything a viewer has been
  // shown.
  Rect rect = first ? Rect{0, 0, kLayerWidth, kLayerHeight} : ChangedRect(canvas_, frame.picture);
  // Emit merges repeats, but Close can replace the held picture with one equal to canvas_, and
  // then nothing differs.
  if (rect.width == 0) {
    rect = {0, 0, 1, 1};  // a frame must have a pixel; this one is left as it was
  }

  // The lowest colour none of the changed pixels uses stands for "unchanged".
  std::array<bool, kColours> used{};
  for (int y = rect.y; y < rect.y + rect.height; ++y) {
    for (int x = rect.x; x < rect.x + rect.width; ++x) {
      const std::size_t at = static_cast<std::size_t>(y * kLayerWidth + x);
      // Pixels that stay the same do not count, as they are written transparent anyway. If the
      // changed ones use colours 0 and 1, colour 2 becomes the transparent one, even where an
      // unchanged pixel has it. With all 256 in use there is none, and every pixel is written in
      // its own colour.
      if (first || canvas_[at] != frame.picture[at]) {
        used[frame.picture[at]] = true;
      }
    }
  }
  const auto unused = std::find(used.begin(), used.end(), false);
  const int transparent = first || unused == used.end() ? NO_TRANSPARENT_COLOR
                                                        : static_cast<int>(unused - used.begin());

  GraphicsControlBlock control{};
  // Each frame stays on screen under the next one; the partial rectangles and transparent pixels
  // depend on that.
  control.DisposalMode = DISPOSE_DO_NOT;
  control.UserInputFlag = false;
  control.DelayTime = frame.delay;
  control.TransparentColor = transparent;
  GifByteType extension[4];
  EGifGCBToExtension(&control, extension);
  GifFileType* gif = encoder_->gif;
  bool written =
      EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, sizeof extension, extension) == GIF_OK &&
      EGifPutImageDesc(gif, rect.x * scale_, rect.y * scale_, rect.width * scale_,
                       rect.height * scale_, false, nullptr) == GIF_OK;
  std::vector<GifPixelType> line(static_cast<std::size_t>(rect.width * scale_));
  for (int y = rect.y; written && y < rect.y + rect.height; ++y) {
    for (int x = 0; x < rect.width; ++x) {
      const std::size_t at = static_cast<std::size_t>(y * kLayerWidth + rect.x + x);
      const bool kept = transparent != NO_TRANSPARENT_COLOR && canvas_[at] == frame.picture[at];
      const auto value = static_cast<GifPixelType>(kept ? transparent : frame.picture[at]);
      // At scale 3, the pixel at x 2 fills places 6 to 8 of the line, and the line is then put out
      // three times.
      std::fill_n(line.begin() + x * scale_, scale_, value);
    }
    for (int copy = 0; written && copy < scale_; ++copy) {
      written = EGifPutLine(gif, line.data(), static_cast<int>(line.size())) == GIF_OK;
    }
  }
  if (!written) {
    // Set before the throw, so that a later Close still answers false.
    failed_ = true;
    ThrowIfOutOfMemory(gif->Error);
    return;
  }
  // Moved on only once the whole frame is written, since the next frame's differences are taken
  // against it.
  canvas_ = frame.picture;
  ++framesWritten_;
}

}  // namespace fex
