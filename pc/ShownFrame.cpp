// An update runs in three steps: where the picture can differ from the one
// shown (the screen's damage and the pointer, now and as shown), the rows
// under the pointer composed, and those places compared with the picture
// shown and copied over it where they differ.

#include "pc/ShownFrame.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "pc/CopyRow.h"

namespace fex {

namespace {

using Rows = MouseDriver::Rows;
using Columns = MouseDriver::Columns;
using Picture = std::array<uint8_t, kLayerBytes>;

constexpr Rows kNoRows{0, -1};

bool Within(const Rows& rows, int row) {
  return rows.first <= row && row <= rows.last;
}

bool SamePointer(const MouseDriver& a, const MouseDriver& b) {
  return a.Visible() == b.Visible() && a.DriverX() == b.DriverX() && a.DriverY() == b.DriverY() &&
         a.HotX() == b.HotX() && a.HotY() == b.HotY() && a.Shape() == b.Shape();
}

// Where the picture can differ from the one shown.
struct Reach {
  Rows band;         // the pointer's rows now, empty when it is not drawn
  Rows composed;     // rows with the pointer composed over the screen's
  Rows uncovered;    // the pointer's rows as shown, when it moved from there
  Rows changedRows;  // the rows the screen was written in
  LayerRect changed;
  // Of a row, only the columns the screen changed in and the pointer's, now
  // and then, can differ.
  Columns pointerNow;
  Columns pointerThen;
  bool whole;  // the display lost the picture: every row and column
};

// A pixel can differ from the one shown only where the screen was written
// since, or the pointer covers it now or covered it then and is not the same
// pointer in the same place. So a pass where nothing changed reads nothing,
// and one where a window moved reads the rectangle it moved in.
Reach ReachOf(LayerRect changed, const MouseDriver& mouse, bool pointerDrawn,
              const MouseDriver& shownMouse, Rows shownPointer, bool forgotten) {
  Reach reach;
  reach.band = pointerDrawn ? mouse.PointerRows() : kNoRows;
  reach.changedRows = changed.Empty() ? kNoRows : Rows{changed.y1, changed.y2};
  reach.changed = changed;
  const Rows& band = reach.band;
  const bool pointerMoved = forgotten || band.first != shownPointer.first ||
                            band.last != shownPointer.last ||
                            (band.first <= band.last && !SamePointer(mouse, shownMouse));
  const bool underPointerChanged = reach.changedRows.first <= band.last &&
                                   band.first <= reach.changedRows.last && band.first <= band.last;
  reach.composed = pointerMoved || underPointerChanged ? band : kNoRows;
  reach.uncovered = pointerMoved ? shownPointer : kNoRows;
  reach.pointerNow = mouse.PointerColumns();
  reach.pointerThen = shownMouse.PointerColumns();
  reach.whole = forgotten;
  return reach;
}

// Only the rows under the pointer are composed; every other row of the
// picture is the screen's own, compared and copied straight from it.
void ComposeUnderPointer(Picture& next, std::span<const uint8_t, kLayerBytes> screen,
                         const MouseDriver& mouse, Rows composed) {
  if (composed.first <= composed.last) {
    const std::size_t from = static_cast<std::size_t>(composed.first) * kLayerWidth;
    const std::size_t to = static_cast<std::size_t>(composed.last + 1) * kLayerWidth;
    std::memcpy(next.data() + from, screen.data() + from, to - from);
    mouse.DrawOver(next);
  }
}

// The rows from the first to the last that can differ (empty spans add none).
Rows RowsToCompare(const Reach& reach) {
  Rows rows = reach.whole ? Rows{0, kLayerHeight - 1} : Rows{kLayerHeight, -1};
  for (const Rows& span : {reach.composed, reach.uncovered, reach.changedRows}) {
    if (span.first <= span.last) {
      rows.first = std::min(rows.first, span.first);
      rows.last = std::max(rows.last, span.last);
    }
  }
  return rows;
}

// The rows go in bands where each span is either in or out, so a band's rows
// share their columns and their source: the last row of the band from `row`.
int BandEnd(const Reach& reach, int row, int bottom) {
  int end = bottom;
  for (const Rows& span : {reach.composed, reach.uncovered, reach.changedRows}) {
    if (span.first > row) {
      end = std::min(end, span.first - 1);
    } else if (span.last >= row) {
      end = std::min(end, span.last);
    }
  }
  return end;
}

// The columns that can differ in the band's rows.
Columns BandColumns(const Reach& reach, int row) {
  Columns columns = reach.whole ? Columns{0, kLayerWidth - 1} : Columns{kLayerWidth, -1};
  const auto add = [&](int from, int to) {
    if (from <= to) {
      columns.first = std::min(columns.first, from);
      columns.last = std::max(columns.last, to);
    }
  };
  if (Within(reach.changedRows, row)) {
    add(reach.changed.x1, reach.changed.x2);
  }
  if (Within(reach.composed, row)) {
    add(reach.pointerNow.first, reach.pointerNow.last);
  }
  if (Within(reach.uncovered, row)) {
    add(reach.pointerThen.first, reach.pointerThen.last);
  }
  return columns;
}

// Where the picture copied over the shown one differs from it.
struct Difference {
  Rows rows{kLayerHeight, -1};
  Columns columns{kLayerWidth, -1};
};

// Each band's columns of the picture (the screen's rows, or the composed ones
// under the pointer) over the shown picture, compared unless it is whole.
Difference CopyWhatDiffers(Picture& shown, const Picture& next,
                           std::span<const uint8_t, kLayerBytes> screen, const Reach& reach) {
  Difference difference;
  const Rows rows = RowsToCompare(reach);
  for (int row = rows.first; row <= rows.last;) {
    const int end = BandEnd(reach, row, rows.last);
    const Columns columns = BandColumns(reach, row);
    if (columns.first <= columns.last) {
      const auto bytes = static_cast<std::size_t>(columns.last - columns.first + 1);
      const uint8_t* now = (Within(reach.composed, row) ? next.data() : screen.data()) +
                           static_cast<std::size_t>(row) * kLayerWidth + columns.first;
      uint8_t* to = shown.data() + static_cast<std::size_t>(row) * kLayerWidth + columns.first;
      bool any = false;
      for (int y = row; y <= end; ++y, now += kLayerWidth, to += kLayerWidth) {
        if (reach.whole) {
          CopyRow(to, now, bytes);
        } else if (!CopyChangedRow(to, now, bytes)) {
          continue;
        }
        difference.rows.first = std::min(difference.rows.first, y);
        difference.rows.last = y;
        any = true;
      }
      if (any) {
        difference.columns.first = std::min(difference.columns.first, columns.first);
        difference.columns.last = std::max(difference.columns.last, columns.last);
      }
    }
    row = end + 1;
  }
  return difference;
}

}  // namespace

bool ShownFrame::Update(std::span<const uint8_t, kLayerBytes> screen, LayerRect changed,
                        const MouseDriver& mouse, bool pointerDrawn) {
  const Reach reach = ReachOf(changed, mouse, pointerDrawn, shownMouse_, shownPointer_, forgotten_);
  shownMouse_ = mouse;
  shownPointer_ = reach.band;
  forgotten_ = false;
  ComposeUnderPointer(next_, screen, mouse, reach.composed);
  const Difference difference = CopyWhatDiffers(shown_, next_, screen, reach);
  if (difference.rows.last < 0) {
    return false;
  }
  firstChanged_ = difference.rows.first;
  lastChanged_ = difference.rows.last;
  firstColumn_ = difference.columns.first;
  lastColumn_ = difference.columns.last;
  return true;
}

}  // namespace fex
