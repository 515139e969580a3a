#include "pc/ShownFrame.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "pc/CopyRow.h"

namespace fex {

namespace {

bool Within(const MouseDriver::Rows& rows, int row) {
  return rows.first <= row && row <= rows.last;
}

bool SamePointer(const MouseDriver& a, const MouseDriver& b) {
  return a.Visible() == b.Visible() && a.DriverX() == b.DriverX() && a.DriverY() == b.DriverY() &&
         a.HotX() == b.HotX() && a.HotY() == b.HotY() && a.Shape() == b.Shape();
}

}  // namespace

bool ShownFrame::Update(std::span<const uint8_t, kLayerBytes> screen, LayerRect changed,
                        const MouseDriver& mouse, bool pointerDrawn) {
  const MouseDriver::Rows none{0, -1};
  const MouseDriver::Rows band = pointerDrawn ? mouse.PointerRows() : none;
  const MouseDriver::Rows changedRows =
      changed.Empty() ? none : MouseDriver::Rows{changed.y1, changed.y2};
  // A pixel can differ from the one shown only where the screen was written
  // since, or the pointer covers it now or covered it then and is not the
  // same pointer in the same place. So a pass where nothing changed reads
  // nothing, and one where a window moved reads the rectangle it moved in.
  const bool pointerMoved = forgotten_ || band.first != shownPointer_.first ||
                            band.last != shownPointer_.last ||
                            (band.first <= band.last && !SamePointer(mouse, shownMouse_));
  const bool underPointerChanged =
      changedRows.first <= band.last && band.first <= changedRows.last && band.first <= band.last;
  const MouseDriver::Rows composed = pointerMoved || underPointerChanged ? band : none;
  const MouseDriver::Rows uncovered = pointerMoved ? shownPointer_ : none;
  // Of a row, only the columns the screen changed in and the pointer's, now
  // and then, can differ.
  const MouseDriver::Columns pointerNow = mouse.PointerColumns();
  const MouseDriver::Columns pointerThen = shownMouse_.PointerColumns();
  shownMouse_ = mouse;
  shownPointer_ = band;

  // Only the rows under the pointer are composed; every other row of the
  // picture is the screen's own, compared and copied straight from it.
  if (composed.first <= composed.last) {
    const std::size_t from = static_cast<std::size_t>(composed.first) * kLayerWidth;
    const std::size_t to = static_cast<std::size_t>(composed.last + 1) * kLayerWidth;
    std::memcpy(next_.data() + from, screen.data() + from, to - from);
    mouse.DrawOver(next_);
  }

  int first = kLayerHeight;
  int last = -1;
  int firstColumn = kLayerWidth;
  int lastColumn = -1;
  const bool whole = forgotten_;
  forgotten_ = false;
  // Rows from the first to the last that can differ (empty spans add none).
  int top = whole ? 0 : kLayerHeight;
  int bottom = whole ? kLayerHeight - 1 : -1;
  for (const MouseDriver::Rows& span : {composed, uncovered, changedRows}) {
    if (span.first <= span.last) {
      top = std::min(top, span.first);
      bottom = std::max(bottom, span.last);
    }
  }
  // The rows go in bands where each span is either in or out, so a band's
  // rows share their columns and their source.
  for (int row = top; row <= bottom;) {
    int end = bottom;
    for (const MouseDriver::Rows& span : {composed, uncovered, changedRows}) {
      if (span.first > row) {
        end = std::min(end, span.first - 1);
      } else if (span.last >= row) {
        end = std::min(end, span.last);
      }
    }
    const bool under = Within(composed, row);
    int left = whole ? 0 : kLayerWidth;
    int right = whole ? kLayerWidth - 1 : -1;
    const auto add = [&](int from, int to) {
      if (from <= to) {
        left = std::min(left, from);
        right = std::max(right, to);
      }
    };
    if (Within(changedRows, row)) {
      add(changed.x1, changed.x2);
    }
    if (under) {
      add(pointerNow.first, pointerNow.last);
    }
    if (Within(uncovered, row)) {
      add(pointerThen.first, pointerThen.last);
    }
    if (left <= right) {
      const auto bytes = static_cast<std::size_t>(right - left + 1);
      const uint8_t* now = (under ? next_.data() : screen.data()) +
                           static_cast<std::size_t>(row) * kLayerWidth + left;
      uint8_t* shown = shown_.data() + static_cast<std::size_t>(row) * kLayerWidth + left;
      bool any = false;
      for (int y = row; y <= end; ++y, now += kLayerWidth, shown += kLayerWidth) {
        if (whole) {
          CopyRow(shown, now, bytes);
        } else if (!CopyChangedRow(shown, now, bytes)) {
          continue;
        }
        first = std::min(first, y);
        last = y;
        any = true;
      }
      if (any) {
        firstColumn = std::min(firstColumn, left);
        lastColumn = std::max(lastColumn, right);
      }
    }
    row = end + 1;
  }
  if (last < 0) {
    return false;
  }
  firstChanged_ = first;
  lastChanged_ = last;
  firstColumn_ = firstColumn;
  lastColumn_ = lastColumn;
  return true;
}

}  // namespace fex
