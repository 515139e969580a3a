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

// The marks cross the middle two rings; the side marks stand level with the
// title bar's bottom line and RESIZE_MARK rows above the bottom.
constexpr int kMarkOuter = FRAME_SIDE - 1;
constexpr int kMarkInner = FRAME_SIDE - 2;

constexpr std::array<FrameStep, 21> kFrameSteps{{
    // The four rings.
    {Shape::Outline, Ring(0), COLOUR_BLACK},
    {Shape::Outline, Ring(1), COLOUR_DARK_GREY},
    {Shape::Outline, Ring(2), COLOUR_DARK_GREY},
    {Shape::Outline, Ring(3), COLOUR_BLACK},
    // Resize marks across the frame band: top and bottom, then left and right.
    {Shape::Line,
     {FromLeft(RESIZE_MARK), FromTop(-FRAME_TOP + 1), FromLeft(RESIZE_MARK),
      FromTop(-FRAME_TOP + 2)},
     COLOUR_BLACK},
    {Shape::Line,
     {FromLeft(RESIZE_MARK), FromBottom(kMarkOuter), FromLeft(RESIZE_MARK), FromBottom(kMarkInner)},
     COLOUR_BLACK},
    {Shape::Line,
     {FromRight(-RESIZE_MARK), FromTop(-FRAME_TOP + 1), FromRight(-RESIZE_MARK),
      FromTop(-FRAME_TOP + 2)},
     COLOUR_BLACK},
    {Shape::Line,
     {FromRight(-RESIZE_MARK), FromBottom(kMarkOuter), FromRight(-RESIZE_MARK),
      FromBottom(kMarkInner)},
     COLOUR_BLACK},
    {Shape::Line,
     {FromLeft(-kMarkOuter), FromTop(-1), FromLeft(-kMarkInner), FromTop(-1)},
     COLOUR_BLACK},
    {Shape::Line,
     {FromRight(kMarkInner), FromTop(-1), FromRight(kMarkOuter), FromTop(-1)},
     COLOUR_BLACK},
    {Shape::Line,
     {FromLeft(-kMarkOuter), FromBottom(-RESIZE_MARK), FromLeft(-kMarkInner),
      FromBottom(-RESIZE_MARK)},
     COLOUR_BLACK},
    {Shape::Line,
     {FromRight(kMarkInner), FromBottom(-RESIZE_MARK), FromRight(kMarkOuter),
      FromBottom(-RESIZE_MARK)},
     COLOUR_BLACK},
    // Menu box (one column wide, the separator takes it back), the title
    // bar's bottom line and the three separators, the title area.
    {Shape::Fill, kMenuBox, COLOUR_LIGHT_GREY},
    {Shape::Line, {FromLeft(-1), FromTop(-1), FromRight(1), FromTop(-1)}, COLOUR_BLACK},
    {Shape::Line, {kMenuBox.right, kMenuBox.top, kMenuBox.right, kMenuBox.bottom}, COLOUR_BLACK},
    {Shape::Line,
     {FromRight(-RIGHT_BUTTON_OFFSET - 1), FromTop(-TITLE_BAR_TOP),
      FromRight(-RIGHT_BUTTON_OFFSET - 1), FromTop(-TITLE_BAR_BOTTOM)},
     COLOUR_BLACK},
    {Shape::Line,
     {FromRight(-MINIMIZE_BUTTON_OFFSET - 1), FromTop(-TITLE_BAR_TOP),
      FromRight(-MINIMIZE_BUTTON_OFFSET - 1), FromTop(-TITLE_BAR_BOTTOM)},
     COLOUR_BLACK},
    {Shape::Fill, kTitleArea, kTitleAreaColour},
    // The menu box's bar: shadow, white middle row, black outline.
    {Shape::Outline, {FromLeft(3), FromTop(-11), FromLeft(15), FromTop(-9)}, COLOUR_DARK_GREY},
    {Shape::Line, {FromLeft(3), FromTop(-11), FromLeft(13), FromTop(-11)}, COLOUR_WHITE},
    {Shape::Outline, {FromLeft(2), FromTop(-12), FromLeft(14), FromTop(-10)}, COLOUR_BLACK},
}};

void PaintStep(Kit& kit, int16_t layer, const Content& c, const FrameStep& step,
               int16_t titleAreaColour) {
  const int16_t colour = step.colour == kTitleAreaColour ? titleAreaColour : step.colour;
  const Corners box = c.Resolve(step.box);
  switch (step.shape) {
    case Shape::Outline:
      DrawRectOutline(kit, layer, box, colour);
      break;
    case Shape::Line:
      kit.DrawLine(layer, box.x1, box.y1, box.x2, box.y2, colour);
      break;
    case Shape::Fill:
      FillRectLines(kit, layer, box, colour);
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

// The kit's font: every character is eight columns wide and eight rows high.
constexpr int kCharacterWidth = 8;
constexpr int kCharacterHeight = 8;
// The text stands on the middle eight of the title bar's eighteen rows.
constexpr int kTitleBarRows = TITLE_BAR_TOP - TITLE_BAR_BOTTOM + 1;
constexpr Place kTitleTextTop = FromTop(-TITLE_BAR_TOP + (kTitleBarRows - kCharacterHeight) / 2);
// The whole title is centred on column (x1 + x2 + kTitleCentreTwice) / 2: the
// title area runs from x1 + 19 to x2 - 38, and its middle is taken half a
// column to the left.
constexpr int kTitleCentreTwice = (TITLE_BUTTON_SIZE + 1) - (MINIMIZE_BUTTON_OFFSET + 2) - 1;
static_assert(kTitleCentreTwice == -20);
// No title starts left of this column from x1, so a title that has to be cut
// always starts there.
constexpr int kTitleLeftmost = 25;
// The columns of the content's width left out of the character limit: with
// it, the text ends at least four columns left of the title area's right end.
constexpr int kTitleWidthLeftOut = 70;

// Centres the whole title half a column left of the title area's middle and
// cuts it to what fits four columns short of the minimize button.
void PaintTitle(Kit& kit, int16_t layer, const Content& c, std::string_view title, int16_t colour) {
  const auto end = title.find_last_not_of(' ');
  const std::string_view t =
      end == std::string_view::npos ? std::string_view{} : title.substr(0, end + 1);
  const int length = static_cast<int>(t.size());
  int tx = RoundHalfEven((c.x1 + c.x2 + kTitleCentreTwice) / 2.0 - kCharacterWidth / 2.0 * length);
  if (tx < c.x1 + kTitleLeftmost) {
    tx = c.x1 + kTitleLeftmost;
  }
  int limit = RoundHalfEven((c.x2 - c.x1 - kTitleWidthLeftOut) / double{kCharacterWidth});
  if (length < limit) {
    limit = length;
  }
  const std::string_view shown =
      limit > 0 ? t.substr(0, static_cast<std::size_t>(limit)) : std::string_view{};
  kit.PrintText(layer, shown, KitCoordinate(tx), KitCoordinate(c(kTitleTextTop)), colour);
}

}  // namespace

void PaintFrame(Kit& kit, int16_t layer, const Content& content, int16_t maximized, int16_t active,
                std::string_view title) {
  const int16_t titleAreaColour = active != 0 ? COLOUR_BLUE : COLOUR_DARK_GREY;
  const int16_t textColour = active != 0 ? COLOUR_WHITE : COLOUR_BLACK;
  for (const FrameStep& step : kFrameSteps) {
    PaintStep(kit, layer, content, step, titleAreaColour);
  }
  PaintReleasedFace(kit, layer, content.Resolve(kMinimizeButton));
  PaintReleasedFace(kit, layer, content.Resolve(kRightButton));
  PaintMinimizeGlyph(kit, layer, content, 0);
  if (maximized == 0) {
    PaintMaximizeGlyph(kit, layer, content, 0);
  } else if (maximized == 1) {
    PaintRestoreGlyph(kit, layer, content, 0);
  }
  PaintTitle(kit, layer, content, title, textColour);
}

}  // namespace fex
