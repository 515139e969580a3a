#pragma once

namespace fex {

// Where the 320 x 200 screen goes in a window or on a whole display: scaled by
// the largest whole factor that fits, centred, black around. With the 4:3
// aspect each screen pixel is 1.2 times as tall as wide, so the picture is
// 320·n by 240·n.
struct PictureRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  int scale = 1;  // the whole factor n

  bool operator==(const PictureRect&) const = default;
};

// The picture's place in an area of width x height pixels; at least scale 1
// (an area too small for it cuts it off, centred).
PictureRect FitPicture(int width, int height, bool aspect);

// The area a window needs to show the picture at a whole scale.
struct AreaSize {
  int width = 0;
  int height = 0;

  bool operator==(const AreaSize&) const = default;
};
AreaSize PictureSize(int scale, bool aspect);

// The screen pixel under an area pixel, clamped to the screen as a mouse is.
struct ScreenPoint {
  int x = 0;
  int y = 0;

  bool operator==(const ScreenPoint&) const = default;
};
ScreenPoint ScreenPointAt(const PictureRect& picture, int areaX, int areaY);

}  // namespace fex
