#include "hosts/sdl/PictureLayout.h"

#include <algorithm>

#include "pc/LayerGeometry.h"

namespace fex {

namespace {

// The 4:3 picture's height for every 200 screen rows.
constexpr int kAspectHeight = 240;

int PictureHeightPerScale(bool aspect) {
  return aspect ? kAspectHeight : kLayerHeight;
}

}  // namespace

AreaSize PictureSize(int scale, bool aspect) {
  return {kLayerWidth * scale, PictureHeightPerScale(aspect) * scale};
}

PictureRect FitPicture(int width, int height, bool aspect) {
  const int scale =
      std::max(1, std::min(width / kLayerWidth, height / PictureHeightPerScale(aspect)));
  const AreaSize size = PictureSize(scale, aspect);
  return {(width - size.width) / 2, (height - size.height) / 2, size.width, size.height, scale};
}

ScreenPoint ScreenPointAt(const PictureRect& picture, int areaX, int areaY) {
  // Floor division: a point left of or above the picture is before pixel 0.
  auto along = [](int offset, int length, int pixels) {
    if (offset < 0 || length <= 0) {
      return 0;
    }
    return std::min(static_cast<int>(static_cast<long long>(offset) * pixels / length), pixels - 1);
  };
  return {along(areaX - picture.x, picture.width, kLayerWidth),
          along(areaY - picture.y, picture.height, kLayerHeight)};
}

}  // namespace fex
