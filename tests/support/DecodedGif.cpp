/*
 * Decodes a whole GIF through giflib into plain vectors, so that nothing returned points into
 * giflib's memory. One running picture of palette indices is carried from frame to frame, and each
 * frame stores a copy of it after its own pixels are painted.
 */
#include "tests/support/DecodedGif.h"

#include <gif_lib.h>

#include <cstring>

namespace fex {

std::optional<DecodedGif> ReadGif(const std::filesystem::path& file) {
  int error = 0;
  GifFileType* gif = DGifOpenFileName(file.c_str(), &error);
  if (gif == nullptr) {
    return std::nullopt;
  }
  // A file without a global colour map is refused too, since the palette is read from there alone.
  if (DGifSlurp(gif) != GIF_OK || gif->SColorMap == nullptr) {
    DGifCloseFile(gif, &error);
    return std::nullopt;
  }
  DecodedGif movie;
  movie.width = gif->SWidth;
  movie.height = gif->SHeight;
  for (int i = 0; i < gif->SColorMap->ColorCount; ++i) {
    const GifColorType& c = gif->SColorMap->Colors[i];
    movie.palette.push_back(Rgb{c.Red, c.Green, c.Blue});
  }
  // giflib keeps blocks that come before the first image with that image.
  if (gif->ImageCount > 0) {
    const SavedImage& first = gif->SavedImages[0];
    // The name counts only when another block follows it, as giflib keeps the loop data in a
    // separate block.
    for (int e = 0; e + 1 < first.ExtensionBlockCount; ++e) {
      const ExtensionBlock& block = first.ExtensionBlocks[e];
      movie.loops =
          movie.loops || (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
                          std::memcmp(block.Bytes, "NETSCAPE2.0", 11) == 0);
    }
  }
  std::vector<uint8_t> shown(static_cast<std::size_t>(movie.width * movie.height));
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    GraphicsControlBlock control{};
    // Stays -1, which no pixel value equals, when the image has no graphics control block.
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    DGifSavedExtensionToGCB(gif, i, &control);
    DecodedFrame frame;
    frame.delay = control.DelayTime;
    frame.transparent = control.TransparentColor;
    frame.disposal = control.DisposalMode;
    frame.x = image.ImageDesc.Left;
    frame.y = image.ImageDesc.Top;
    frame.width = image.ImageDesc.Width;
    frame.height = image.ImageDesc.Height;
    for (int y = 0; y < frame.height; ++y) {
      for (int x = 0; x < frame.width; ++x) {
        const uint8_t value = image.RasterBits[y * frame.width + x];
        const int toX = frame.x + x;
        const int toY = frame.y + y;
        // Without the width check, column 4 of a picture 4 wide would land on the next row's first
        // pixel.
        if (value != frame.transparent && toX < movie.width && toY < movie.height) {
          shown[static_cast<std::size_t>(toY * movie.width + toX)] = value;
        }
      }
    }
    frame.shown = shown;
    movie.frames.push_back(std::move(frame));
  }
  DGifCloseFile(gif, &error);
  return movie;
}

}  // namespace fex
