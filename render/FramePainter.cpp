// PaintFrame works from the outside in: the rings and resize marks first, then
// the title bar and its separators, the menu box glyph, the two buttons and the
// title. Later shapes paint over earlier ones where they meet, so the order of
// kFrameSteps is part of the picture.

#include "render/FramePainter.h"

#include <array>
#include <cmath>

#include "render/ButtonFace.h"
#include "render/Colours.h"
#include "render/FrameGeometry.h"
#include "render/Rectangle.h"

namespace fex {

namespace {

enum class Shape : uint8_t { Outline, Line, Fill };

// The title area's colour depends on the style; every other colour is fixed.
constexpr int16_t kTitleAreaColour = -1;

struct FrameStep {
  Shape shape;
  FrameBox box;
  int16_t colour;
};

constexpr int16_t K = COLOUR_BLACK;
constexpr int16_t D = COLOUR_DARK_GREY;

// The marks cross the middle two rings; the side marks stand level with the
// title bar's bottom line and RESIZE_MARK rows above the bottom.
constexpr int kMarkOuter = FRAME_SIDE - 1;
constexpr int kMarkInner = FRAME_SIDE - 2;

constexpr std::array<FrameStep, 21> kFrameSteps{{
    // The four rings.
    {Shape::Outline, Ring(0), K},
    {Shape::Outline, Ring(1), D},
    {Shape::Outline, Ring(2), D},
    {Shape::Outline, Ring(3), K},
    // Resize marks across the frame band: top and bottom, then left and right.
    {Shape::Line, {L(RESIZE_MARK), T(-FRAME_TOP + 1), L(RESIZE_MARK), T(-FRAME_TOP + 2)}, K},
    {Shape::Line, {L(RESIZE_MARK), B(kMarkOuter), L(RESIZE_MARK), B(kMarkInner)}, K},
    {Shape::Line, {R(-RESIZE_MARK), T(-FRAME_TOP + 1), R(-RESIZE_MARK), T(-FRAME_TOP + 2)}, K},
    {Shape::Line, {R(-RESIZE_MARK), B(kMarkOuter), R(-RESIZE_MARK), B(kMarkInner)}, K},
    {Shape::Line, {L(-kMarkOuter), T(-1), L(-kMarkInner), T(-1)}, K},
    {Shape::Line, {R(kMarkInner), T(-1), R(kMarkOuter), T(-1)}, K},
    {Shape::Line, {L(-kMarkOuter), B(-RESIZE_MARK), L(-kMarkInner), B(-RESIZE_MARK)}, K},
    {Shape::Line, {R(kMarkInner), B(-RESIZE_MARK), R(kMarkOuter), B(-RESIZE_MARK)}, K},
    // Menu box (one column wide, the separator takes it back), the title
    // bar's bottom line and the three separators, the title area.
    {Shape::Fill, kMenuBox, COLOUR_LIGHT_GREY},
    {Shape::Line, {L(-1), T(-1), R(1), T(-1)}, K},
    {Shape::Line, {kMenuBox.right, kMenuBox.top, kMenuBox.right, kMenuBox.bottom}, K},
    {Shape::Line,
     {R(-RIGHT_BUTTON_OFFSET - 1), T(-TITLE_BAR_TOP), R(-RIGHT_BUTTON_OFFSET - 1),
      T(-TITLE_BAR_BOTTOM)},
     K},
    {Shape::Line,
     {R(-MINIMIZE_BUTTON_OFFSET - 1), T(-TITLE_BAR_TOP), R(-MINIMIZE_BUTTON_OFFSET - 1),
      T(-TITLE_BAR_BOTTOM)},
     K},
    {Shape::Fill, kTitleArea, kTitleAreaColour},
    // The menu box's bar: shadow, white middle row, black outline.
    {Shape::Outline, {L(3), T(-11), L(15), T(-9)}, D},
    {Shape::Line, {L(3), T(-11), L(13), T(-11)}, COLOUR_WHITE},
    {Shape::Outline, {L(2), T(-12), L(14), T(-10)}, K},
}};

void PaintStep(Kit& kit, int16_t layer, const Content& c, const FrameStep& step,
               int16_t titleAreaColour) {
  const int16_t colour = step.colour == kTitleAreaColour ? titleAreaColour : step.colour;
  const int16_t ax = At(c(step.box.left));
  const int16_t ay = At(c(step.box.top));
  const int16_t bx = At(c(step.box.right));
  const int16_t by = At(c(step.box.bottom));
  switch (step.shape) {
    case Shape::Outline:
      DrawRectOutline(kit, layer, ax, ay, bx, by, colour);
      break;
    case Shape::Line:
      kit.DrawLine(layer, ax, ay, bx, by, colour);
      break;
    case Shape::Fill:
      FillRectLines(kit, layer, ax, ay, bx, by, colour);
      break;
  }
}

// Halves go to the even neighbour, whatever the floating-point rounding mode.
int RoundHalfEven(double value) {
  const double below = std::floor(value);
  const double fraction = value - below;
  if (fraction > 0.5) {
    return static_cast<int>(below) + 1;
  }
  if (fraction < 0.5) {
    return static_cast<int>(below);
  }
  const int even = static_cast<int>(below);
  return even % 2 == 0 ? even : even + 1;
}

// Centres the whole title half a column left of the title area's middle and
// cuts it to what fits four columns short of the minimize button.
void PaintTitle(Kit& kit, int16_t layer, const Content& c, std::string_view title, int16_t colour) {
  const auto end = title.find_last_not_of(' ');
  const std::string_view t =
      end == std::string_view::npos ? std::string_view{} : title.substr(0, end + 1);
  const int length = static_cast<int>(t.size());
  int tx = RoundHalfEven((c.x1 + c.x2 - 20) / 2.0 - 4.0 * length);
  if (tx < c.x1 + 25) {
    tx = c.x1 + 25;
  }
  int limit = RoundHalfEven((c.x2 - c.x1 - 70) / 8.0);
  if (length < limit) {
    limit = length;
  }
  const std::string_view shown =
      limit > 0 ? t.substr(0, static_cast<std::size_t>(limit)) : std::string_view{};
  kit.PrintText(layer, shown, At(tx), At(c.y1 - 14), colour);
}

}  // namespace

void PaintFrame(Kit& kit, int16_t layer, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                int16_t maximized, int16_t active, std::string_view title) {
  const int16_t titleAreaColour = active != 0 ? COLOUR_BLUE : COLOUR_DARK_GREY;
  const int16_t textColour = active != 0 ? COLOUR_WHITE : COLOUR_BLACK;
  const Content content{x1, y1, x2, y2};
  for (const FrameStep& step : kFrameSteps) {
    PaintStep(kit, layer, content, step, titleAreaColour);
  }
  PaintReleasedFace(kit, layer, At(x2 - MINIMIZE_BUTTON_OFFSET), y1);
  PaintReleasedFace(kit, layer, At(x2 - RIGHT_BUTTON_OFFSET), y1);
  PaintMinimizeGlyph(kit, layer, x2, y1, 0);
  if (maximized == 0) {
    PaintMaximizeGlyph(kit, layer, x2, y1, 0);
  } else if (maximized == 1) {
    PaintRestoreGlyph(kit, layer, x2, y1, 0);
  }
  PaintTitle(kit, layer, content, title, textColour);
}

}  // namespace fex
