#pragma once

// The frame around a window's content rectangle x1..x2, y1..y2, every part of
// it placed relative to one edge of the content. The painter, the button faces
// and the window manager's hit test and click rule all read their boxes here,
// so what is drawn and what answers the pointer cannot drift apart.
//
//   y1 - 23 .. y1 - 20   the four rings above the title bar (and beside and
//                        below the content: x1 - 4 .. x1 - 1, and so on)
//   y1 - 19 .. y1 - 2    the title bar: menu box, title area, two buttons
//   y1 - 1               the title bar's bottom line

#include <cstdint>

#include "pc/LayerGeometry.h"
#include "tables/Tables.h"

namespace fex {

// Coordinates are worked out in int and handed to the kit as 16-bit values.
inline int16_t KitCoordinate(int value) {
  return static_cast<int16_t>(value);
}

// The rings' width beside and below the content, and the rows above it.
inline constexpr int16_t FRAME_SIDE = 4;
inline constexpr int16_t FRAME_TOP = 23;
// The title bar's first and last rows above the content: y1 - 19 to y1 - 2.
inline constexpr int16_t TITLE_BAR_TOP = 19;
inline constexpr int16_t TITLE_BAR_BOTTOM = 2;
// The menu box and the two title buttons are as wide as the title bar is high.
inline constexpr int16_t TITLE_BUTTON_SIZE = 18;
// Left column of each button, counted back from the content's right column x2.
inline constexpr int16_t MINIMIZE_BUTTON_OFFSET = 36;
inline constexpr int16_t RIGHT_BUTTON_OFFSET = 17;  // maximize or restore
// The resize marks stand this far in from the content's corners; the corner
// zones of the hit test end at them.
inline constexpr int16_t RESIZE_MARK = 18;

enum class Edge : uint8_t { X1, X2, Y1, Y2 };

// A column or row of the frame: an edge of the content plus an offset.
// FromLeft(-1) is column x1 - 1, FromBottom(2) row y2 + 2.
struct Place {
  Edge edge;
  int16_t offset;
};
constexpr Place FromLeft(int offset) {
  return {Edge::X1, static_cast<int16_t>(offset)};
}
constexpr Place FromRight(int offset) {
  return {Edge::X2, static_cast<int16_t>(offset)};
}
constexpr Place FromTop(int offset) {
  return {Edge::Y1, static_cast<int16_t>(offset)};
}
constexpr Place FromBottom(int offset) {
  return {Edge::Y2, static_cast<int16_t>(offset)};
}

// left..right, top..bottom, both ends included; a line runs from its
// top-left place to its bottom-right one.
struct FrameBox {
  Place left, top, right, bottom;
};

// Columns x1..x2 and rows y1..y2 of a layer, both ends included, in the 16-bit
// values the kit takes: a box of the frame resolved for one window.
struct Corners {
  int16_t x1, y1, x2, y2;
};

// The content rectangle places are measured from. Places resolve in int, so
// frames at extreme coordinates cannot wrap around.
struct Content {
  int x1, y1, x2, y2;

  constexpr int operator()(Place p) const {
    switch (p.edge) {
      case Edge::X1:
        return x1 + p.offset;
      case Edge::X2:
        return x2 + p.offset;
      case Edge::Y1:
        return y1 + p.offset;
      case Edge::Y2:
        return y2 + p.offset;
    }
    return 0;
  }
  constexpr bool Holds(const FrameBox& box, int x, int y) const {
    return (*this)(box.left) <= x && x <= (*this)(box.right) && (*this)(box.top) <= y &&
           y <= (*this)(box.bottom);
  }
  // The box on the layer, as the kit draws it.
  constexpr Corners Resolve(const FrameBox& box) const {
    return {static_cast<int16_t>((*this)(box.left)), static_cast<int16_t>((*this)(box.top)),
            static_cast<int16_t>((*this)(box.right)), static_cast<int16_t>((*this)(box.bottom))};
  }
};

// The content rectangle of a window's rect.
constexpr Content ContentOf(const WindowRect& rect) {
  return {.x1 = rect.X1, .y1 = rect.Y1, .x2 = rect.X2, .y2 = rect.Y2};
}

// Ring 0 is the outermost, ring 3 the one next to the content.
constexpr FrameBox Ring(int ring) {
  return {FromLeft(-FRAME_SIDE + ring), FromTop(-FRAME_TOP + ring), FromRight(FRAME_SIDE - ring),
          FromBottom(FRAME_SIDE - ring)};
}

inline constexpr FrameBox kContentBox{FromLeft(0), FromTop(0), FromRight(0), FromBottom(0)};
inline constexpr FrameBox kMenuBox{FromLeft(0), FromTop(-TITLE_BAR_TOP),
                                   FromLeft(TITLE_BUTTON_SIZE), FromTop(-TITLE_BAR_BOTTOM)};
// From the menu box's separator to the one before the minimize button.
inline constexpr FrameBox kTitleArea{FromLeft(TITLE_BUTTON_SIZE + 1), FromTop(-TITLE_BAR_TOP),
                                     FromRight(-MINIMIZE_BUTTON_OFFSET - 2),
                                     FromTop(-TITLE_BAR_BOTTOM)};
inline constexpr FrameBox kMinimizeButton{
    FromRight(-MINIMIZE_BUTTON_OFFSET), FromTop(-TITLE_BAR_TOP),
    FromRight(-MINIMIZE_BUTTON_OFFSET + TITLE_BUTTON_SIZE - 1), FromTop(-TITLE_BAR_BOTTOM)};
inline constexpr FrameBox kRightButton{FromRight(-RIGHT_BUTTON_OFFSET), FromTop(-TITLE_BAR_TOP),
                                       FromRight(-RIGHT_BUTTON_OFFSET + TITLE_BUTTON_SIZE - 1),
                                       FromTop(-TITLE_BAR_BOTTOM)};

// A maximized window: the title bar on the screen's top rows, the content
// below it to the bottom, the frame just off the screen.
inline constexpr WindowRect kMaximizedRect{
    kLayerWidth, kLayerHeight - TITLE_BAR_TOP, 0, kLayerWidth - 1, TITLE_BAR_TOP, kLayerHeight - 1};

}  // namespace fex
