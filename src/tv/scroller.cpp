// TScroller: keeping the delta in step with the scroll bars.
#include "tv/scroller.h"

#include <algorithm>

namespace velmora {

namespace {
// Normal text, selected text.
const TPalette kScrollerPalette("\x06\x07", 2);
}  // namespace

TScroller::TScroller(const TRect& bounds, TScrollBar* h, TScrollBar* v)
    : TView(bounds), hScrollBar(h), vScrollBar(v) {
  options |= ofSelectable;
  // Without this bit the bars' change broadcasts would be masked out.
  eventMask |= evBroadcast;
}

const TPalette* TScroller::GetPalette() const { return &kScrollerPalette; }

void TScroller::CheckDraw() {
  if (drawLock_ == 0 && drawFlag_) {
    drawFlag_ = false;
    DrawView();
  }
}

void TScroller::ScrollDraw() {
  TPoint d{hScrollBar != nullptr ? hScrollBar->value : 0, vScrollBar != nullptr ? vScrollBar->value : 0};
  if (d == delta) return;
  // Moves the cursor against the scroll so that it stays on the same content: when delta.y goes
  // from 0 to 5, cursor.y 7 becomes 2.
  cursor += delta - d;
  delta = d;
  if (drawLock_ != 0)
    drawFlag_ = true;
  else
    DrawView();
}

void TScroller::ScrollTo(int x, int y) {
  // Each bar broadcasts as it is set; under the lock ScrollDraw only notes the change, and
  // CheckDraw draws once for both.
  ++drawLock_;
  if (hScrollBar != nullptr) hScrollBar->SetValue(x);
  if (vScrollBar != nullptr) vScrollBar->SetValue(y);
  --drawLock_;
  CheckDraw();
}

void TScroller::SetLimit(int x, int y) {
  limit = {x, y};
  ++drawLock_;
  if (hScrollBar != nullptr)
    hScrollBar->SetParams(hScrollBar->value, 0, x - size.x, std::max(size.x - 1, 1), hScrollBar->arStep);
  // With 100 lines in a view 20 high the maximum is 80 and the page 19, keeping one line in sight.
  // Content shorter than the view gives a negative maximum, which SetParams raises to 0.
  if (vScrollBar != nullptr)
    vScrollBar->SetParams(vScrollBar->value, 0, y - size.y, std::max(size.y - 1, 1), vScrollBar->arStep);
  --drawLock_;
  CheckDraw();
}

void TScroller::ChangeBounds(const TRect& bounds) {
  SetBounds(bounds);
  // This outer lock stops SetLimit from drawing, because the view is drawn below in any case.
  ++drawLock_;
  SetLimit(limit.x, limit.y);
  --drawLock_;
  drawFlag_ = false;
  DrawView();
}

void TScroller::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  if (event.what == evBroadcast && event.message.command == cmScrollBarChanged &&
      (event.message.infoPtr == hScrollBar || event.message.infoPtr == vScrollBar))
    ScrollDraw();
}

void TScroller::ShowBar(TScrollBar* bar) {
  if (bar == nullptr) return;
  // Both flags must be set: a selected view in an inactive window hides its bars.
  if ((state & (sfActive | sfSelected)) == (sfActive | sfSelected))
    bar->Show();
  else
    bar->Hide();
}

void TScroller::SetState(uint16_t aState, bool enable) {
  TView::SetState(aState, enable);
  if (aState & (sfActive | sfSelected)) {
    ShowBar(hScrollBar);
    ShowBar(vScrollBar);
  }
}

}  // namespace velmora
