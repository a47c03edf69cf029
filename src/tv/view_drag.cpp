// TView moving and resizing: Locate within the size limits, and dragging by mouse or
// by keys (arrows move, Shift+arrows resize, Enter keeps, Esc puts the view back).
#include <algorithm>

#include "tv/group.h"
#include "tv/view.h"

namespace velmora {

// Forces the size into SizeLimits, changes the bounds and redraws the owner over both the old and
// the new place. MoveTo, GrowTo, MoveGrow and the Esc path all end here; bounds that come out
// unchanged cost no redraw.
void TView::Locate(TRect bounds) {
  TPoint minSize, maxSize;
  SizeLimits(minSize, maxSize);
  // Only the lower right corner gives way to the limits; the upper left corner stays as asked.
  bounds.b = bounds.a + LimitSize(bounds.b - bounds.a, minSize, maxSize);
  TRect r = GetBounds();
  if (bounds == r) return;
  ChangeBounds(bounds);
  if (owner != nullptr && (state & sfVisible)) {
    // The union takes in the cells the view has left as well as those it now covers. The shadow
    // lies outside the bounds, so it is added on top.
    r.Union(bounds);
    if (state & sfShadow) r.b += shadowSize;
    owner->RedrawRect(r);
  }
}

void TView::MoveTo(int x, int y) { Locate(TRect(x, y, x + size.x, y + size.y)); }

void TView::GrowTo(int x, int y) { Locate(TRect(origin.x, origin.y, origin.x + x, origin.y + y)); }

void TView::MoveGrow(TPoint p, TPoint s, const TRect& limits, TPoint minSize, TPoint maxSize,
                     uint8_t mode) {
  s = LimitSize(s, minSize, maxSize);
  // At least one cell stays inside the limits.
  p.x = std::min(std::max(p.x, limits.a.x - s.x + 1), limits.b.x - 1);
  p.y = std::min(std::max(p.y, limits.a.y - s.y + 1), limits.b.y - 1);
  if (mode & dmLimitLoX) p.x = std::max(p.x, limits.a.x);
  if (mode & dmLimitLoY) p.y = std::max(p.y, limits.a.y);
  // The high limits are applied after the low ones. With both set, a view larger than the limits
  // keeps its right edge inside and lets the left one go out: width 50 in limits 0 to 40 gives x =
  // -10.
  if (mode & dmLimitHiX) p.x = std::min(p.x, limits.b.x - s.x);
  if (mode & dmLimitHiY) p.y = std::min(p.y, limits.b.y - s.y);
  Locate(TRect(p.x, p.y, p.x + s.x, p.y + s.y));
}

void TView::DragByMouse(TEvent& event, uint8_t mode, const TRect& limits, TPoint minSize,
                        TPoint maxSize) {
  auto local = [&] { return owner != nullptr ? owner->MakeLocal(event.mouse.where) : event.mouse.where; };
  if (mode & dmDragMove) {
    // The distance from the mouse to the origin is taken once, so the view keeps the same cell
    // under the mouse instead of jumping its corner there.
    TPoint offset = origin - local();
    do {
      MoveGrow(local() + offset, size, limits, minSize, maxSize, mode);
    } while (MouseEvent(event, evMouseMove));
  } else {
    TPoint offset = size - local();
    do {
      MoveGrow(origin, local() + offset, limits, minSize, maxSize, mode);
    } while (MouseEvent(event, evMouseMove));
  }
}

void TView::DragByKeys(TEvent& event, uint8_t mode, const TRect& limits, TPoint minSize,
                       TPoint maxSize) {
  // Each key changes the view at once, so Esc needs the bounds from before the first key.
  TRect saveBounds = GetBounds();
  do {
    TPoint p = origin, s = size;
    KeyEvent(event);
    bool shift = (event.keyDown.modifiers & kbShift) != 0;
    TPoint d;
    switch (event.keyDown.keyCode & 0xFF00) {
      case kbLeft: d = {-1, 0}; break;
      case kbRight: d = {1, 0}; break;
      case kbUp: d = {0, -1}; break;
      case kbDown: d = {0, 1}; break;
      case kbCtrlLeft: d = {-8, 0}; break;
      case kbCtrlRight: d = {8, 0}; break;
      case kbHome: p.x = limits.a.x; break;
      case kbEnd: p.x = limits.b.x - s.x; break;
      case kbPgUp: p.y = limits.a.y; break;
      case kbPgDn: p.y = limits.b.y - s.y; break;
      default: break;
    }
    if ((mode & dmDragMove) && !shift)
      p += d;
    else if ((mode & dmDragGrow) && shift)
      s += d;
    MoveGrow(p, s, limits, minSize, maxSize, mode);
  } while (event.keyDown.keyCode != kbEnter && event.keyDown.keyCode != kbEsc);
  if (event.keyDown.keyCode == kbEsc) Locate(saveBounds);
}

void TView::DragView(TEvent& event, uint8_t mode, TRect limits, TPoint minSize, TPoint maxSize) {
  SetState(sfDragging, true);
  // TWindow's cmResize arrives here as evCommand, so anything but a mouse press is dragged by
  // keys.
  if (event.what == evMouseDown)
    DragByMouse(event, mode, limits, minSize, maxSize);
  else
    DragByKeys(event, mode, limits, minSize, maxSize);
  SetState(sfDragging, false);
}

}  // namespace velmora
