// TScrollBar: drawing, value changes and the mouse and keys that change it.
#include "tv/scrollbar.h"

#include <algorithm>

#include "tv/group.h"

namespace velmora {

namespace {

// Page area, arrows, indicator.
const TPalette kScrollBarPalette("\x04\x05\x05", 3);
// CP866: up and down triangles, left and right triangles, shaded page, indicator.
constexpr char kUp = '\x1E', kDown = '\x1F', kLeft = '\x11', kRight = '\x10';
constexpr char kPage = '\xB1', kIndicator = '\xFE';

}  // namespace

TScrollBar::TScrollBar(const TRect& bounds) : TView(bounds) {
  // The view's width decides the direction: one column means vertical. A vertical bar follows the
  // right edge and stretches downwards, a horizontal one follows the bottom edge and stretches
  // sideways.
  pgStep = 1;
  arStep = 1;
  growMode = Vertical() ? static_cast<uint8_t>(gfGrowLoX | gfGrowHiX | gfGrowHiY)
                        : static_cast<uint8_t>(gfGrowLoY | gfGrowHiX | gfGrowHiY);
}

const TPalette* TScrollBar::GetPalette() const { return &kScrollBarPalette; }

// At least 3, to leave one cell between the two arrows even when the view is smaller.
int TScrollBar::Length() const { return std::max(Vertical() ? size.y : size.x, 3); }

int TScrollBar::Position() const {
  int range = maxVal - minVal;
  if (range <= 0) return 1;
  // Half the range is added to round to the nearest cell. With length 13 and range 0 to 100, value
  // 50 gives (50 * 10 + 50) / 100 + 1 = 6, and value 100 gives 11, the last cell before the arrow.
  return static_cast<int>((static_cast<long>(value - minVal) * (Length() - 3) + (range >> 1)) / range) + 1;
}

void TScrollBar::Draw() {
  int len = Length();
  TDrawBuffer b;
  uint8_t page = static_cast<uint8_t>(GetColor(1));
  uint8_t arrows = static_cast<uint8_t>(GetColor(2));
  uint8_t indicator = static_cast<uint8_t>(GetColor(3));
  b.MoveChar(0, Vertical() ? kUp : kLeft, arrows, 1);
  b.MoveChar(1, kPage, page, len - 2);
  b.MoveChar(len - 1, Vertical() ? kDown : kRight, arrows, 1);
  if (maxVal > minVal) b.MoveChar(Position(), kIndicator, indicator, 1);
  if (Vertical()) {
    // The bar was composed as one row; a vertical bar writes it out one cell per line.
    for (int y = 0; y < size.y; ++y) WriteBuf(0, y, 1, 1, b.Data() + y);
  } else {
    WriteLine(0, 0, size.x, 1, b);
  }
}

void TScrollBar::SetParams(int aValue, int aMin, int aMax, int aPgStep, int aArStep) {
  // std::clamp needs ordered bounds, so a maximum below the minimum is raised to it first.
  aMax = std::max(aMax, aMin);
  aValue = std::clamp(aValue, aMin, aMax);
  int oldValue = value;
  if (oldValue != aValue || minVal != aMin || maxVal != aMax) {
    value = aValue;
    minVal = aMin;
    maxVal = aMax;
    DrawView();
    // A change of range alone redraws without a broadcast, but a range that forces the value to
    // move does broadcast.
    if (oldValue != aValue) ScrollDraw();
  }
  pgStep = aPgStep;
  arStep = aArStep;
}

void TScrollBar::ScrollDraw() { message(owner, evBroadcast, cmScrollBarChanged, this); }

int TScrollBar::ScrollStep(int part) {
  // Bit 1 of the part chooses page or arrow, bit 0 the direction; the 4 added for vertical parts
  // changes neither. sbPageUp is 6, so it gives -pgStep.
  int step = (part & 2) ? pgStep : arStep;
  return (part & 1) ? step : -step;
}

int TScrollBar::PartAt(TPoint p) const {
  if (!GetExtent().Contains(p)) return -1;
  int at = Vertical() ? p.y : p.x;
  int base = Vertical() ? sbUpArrow : sbLeftArrow;
  // Tested before the page areas, since the indicator lies between them. On a vertical bar of
  // length 13 with the indicator at 6, cell 9 gives 4 + 3, sbPageDown.
  if (at == Position() && maxVal > minVal) return sbIndicator;
  if (at < 1) return base;
  if (at >= Length() - 1) return base + 1;
  return base + (at < Position() ? 2 : 3);
}

void TScrollBar::DragIndicator(TEvent& event) {
  do {
    TPoint p = MakeLocal(event.mouse.where);
    int at = std::clamp(Vertical() ? p.y : p.x, 1, Length() - 2);
    int range = maxVal - minVal;
    int span = std::max(Length() - 3, 1);
    // The inverse of Position: with length 13 and range 0 to 100, cell 6 gives (5 * 100 + 5) / 10
    // = 50. The span is at least 1, so the shortest bar does not divide by zero.
    SetValue(minVal + static_cast<int>((static_cast<long>(at - 1) * range + span / 2) / span));
  } while (MouseEvent(event, evMouseMove));
}

void TScrollBar::HandleMouse(TEvent& event) {
  message(owner, evBroadcast, cmScrollBarClicked, this);
  int part = PartAt(MakeLocal(event.mouse.where));
  if (part == sbIndicator) {
    DragIndicator(event);
  } else if (part >= 0) {
    do {
      // The part is fixed at the press. Repeats count only while the mouse is over that same part,
      // so paging stops once the indicator reaches the pointer.
      if (PartAt(MakeLocal(event.mouse.where)) == part) SetValue(value + ScrollStep(part));
    } while (MouseEvent(event, evMouseAuto));
  }
  ClearEvent(event);
}

void TScrollBar::HandleKey(TEvent& event) {
  enum Kind { kStep, kPage, kMin, kMax };
  struct KeyAction { uint16_t key; bool vertical; Kind kind; int sign; };
  static constexpr KeyAction kKeys[] = {
      {kbUp, true, kStep, -1},        {kbDown, true, kStep, 1},
      {kbPgUp, true, kPage, -1},      {kbPgDn, true, kPage, 1},
      {kbCtrlPgUp, true, kMin, 0},    {kbCtrlPgDn, true, kMax, 0},
      {kbLeft, false, kStep, -1},     {kbRight, false, kStep, 1},
      {kbCtrlLeft, false, kPage, -1}, {kbCtrlRight, false, kPage, 1},
      {kbHome, false, kMin, 0},       {kbEnd, false, kMax, 0}};
  for (const KeyAction& k : kKeys) {
    // Keys for the other direction are left in the event, so a vertical and a horizontal bar can
    // share the keyboard.
    if (k.key != event.keyDown.keyCode || k.vertical != Vertical()) continue;
    int v = k.kind == kStep ? value + k.sign * arStep
            : k.kind == kPage ? value + k.sign * pgStep
            : k.kind == kMin  ? minVal
                              : maxVal;
    // The sum may pass either end; SetParams clamps it.
    SetValue(v);
    ClearEvent(event);
    return;
  }
}

void TScrollBar::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  if (event.what == evMouseDown) {
    HandleMouse(event);
  } else if (event.what == evKeyDown && (state & sfVisible)) {
    HandleKey(event);
  }
}

}  // namespace velmora
