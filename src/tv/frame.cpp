// TFrame: drawing the window border and taking the mouse on it.
#include "tv/frame.h"

#include <algorithm>
#include <string>

#include "tv/group.h"
#include "tv/window.h"

namespace velmora {

namespace {

// Passive frame, passive title, active frame, active title, icons.
const TPalette kFramePalette("\x01\x01\x02\x02\x03", 5);

// CP866 box-drawing bytes: corners and lines, single then double.
struct FrameChars {
  char topLeft, horizontal, topRight, vertical, bottomLeft, bottomRight;
};
constexpr FrameChars kSingle = {'\xDA', '\xC4', '\xBF', '\xB3', '\xC0', '\xD9'};
constexpr FrameChars kDouble = {'\xC9', '\xCD', '\xBB', '\xBA', '\xC8', '\xBC'};

// Each icon is three cells wide, and the mouse tests below rely on that: the close icon starts at
// column 2 and answers at columns 2 to 4.
constexpr char kCloseIcon[] = "[\xFE]";
constexpr char kZoomIcon[] = "[\x18]";
constexpr char kUnzoomIcon[] = "[\x12]";

}  // namespace

TFrame::TFrame(const TRect& bounds) : TView(bounds) {
  growMode = gfGrowHiX | gfGrowHiY;
  eventMask |= evBroadcast;
}

TWindow* TFrame::Window() const { return dynamic_cast<TWindow*>(owner); }

const TPalette* TFrame::GetPalette() const { return &kFramePalette; }

// Later writes overlay earlier ones in the same buffer, so the line goes first, then number, title
// and icons. `cFrame` holds the line colour in its low byte and the icon colour in its high byte.
void TFrame::DrawTopLine(TDrawBuffer& b, uint16_t cFrame, uint16_t cTitle, bool active, bool dragging) {
  TWindow* w = Window();
  const FrameChars& f = active && !dragging ? kDouble : kSingle;
  uint8_t lineAttr = static_cast<uint8_t>(cFrame & 0xFF);
  uint8_t iconAttr = static_cast<uint8_t>(cFrame >> 8);
  b.MoveChar(0, f.horizontal, lineAttr, size.x);
  b.PutChar(0, f.topLeft);
  b.PutChar(size.x - 1, f.topRight);
  if (w == nullptr) return;
  int numberWidth = 0;
  // Numbers of 10 and above are not drawn. At width 40 the digit sits in column 37, or in column
  // 33 when the zoom icon takes 35 to 37.
  if (w->number != wnNoNumber && w->number < 10) {
    numberWidth = (w->flags & wfZoom) ? 7 : 3;
    b.PutChar(size.x - numberWidth, static_cast<char>('0' + w->number));
  }
  std::string title = w->GetTitle(size.x - 10);
  if (!title.empty()) {
    // The length never drops below zero on a narrow window. At width 40 an 11-character title
    // starts at column 14, with blanks at 13 and 25.
    int len = std::min(static_cast<int>(title.size()), std::max(size.x - 10, 0));
    int x = std::max((size.x - len) / 2, 1);
    b.MoveChar(x - 1, ' ', static_cast<uint8_t>(cTitle), len + 2);
    b.MoveStr(x, title.substr(0, len), static_cast<uint8_t>(cTitle));
  }
  if (!active || dragging) return;
  if (w->flags & wfClose) b.MoveStr(2, kCloseIcon, iconAttr);
  if (w->flags & wfZoom) {
    TPoint minSize, maxSize;
    w->SizeLimits(minSize, maxSize);
    b.MoveStr(size.x - 5, w->size == maxSize ? kUnzoomIcon : kZoomIcon, iconAttr);
  }
}

void TFrame::Draw() {
  bool dragging = (state & sfDragging) != 0;
  bool active = (state & sfActive) != 0;
  uint16_t cFrame, cTitle;
  // Dragging is tested first because it overrides the active look. Each byte is a palette entry
  // counted from 1: 0x0503 draws lines with entry 3 and icons with entry 5.
  if (dragging) {
    cFrame = 0x0505, cTitle = 0x0005;
  } else if (!active) {
    cFrame = 0x0101, cTitle = 0x0002;
  } else {
    cFrame = 0x0503, cTitle = 0x0004;
  }
  cFrame = GetColor(cFrame);
  cTitle = GetColor(cTitle);
  const FrameChars& f = active && !dragging ? kDouble : kSingle;
  uint8_t lineAttr = static_cast<uint8_t>(cFrame & 0xFF);
  TDrawBuffer b;
  DrawTopLine(b, cFrame, cTitle, active, dragging);
  WriteLine(0, 0, size.x, 1, b);
  // Refilling from column 0 wipes the top line from the buffer; this single row then serves all
  // the rows between top and bottom.
  b.MoveChar(0, ' ', lineAttr, size.x);
  b.PutChar(0, f.vertical);
  b.PutChar(size.x - 1, f.vertical);
  WriteLine(0, 1, size.x, size.y - 2, b);
  b.MoveChar(0, f.horizontal, lineAttr, size.x);
  b.PutChar(0, f.bottomLeft);
  b.PutChar(size.x - 1, f.bottomRight);
  TWindow* w = Window();
  // Marks the two cells where HandleEvent starts a resize.
  if (active && !dragging && w != nullptr && (w->flags & wfGrow)) {
    // The resize corner, in the icon colour.
    b.MoveChar(size.x - 2, 0, static_cast<uint8_t>(cFrame >> 8), 2);
  }
  WriteLine(0, size.y - 1, size.x, 1, b);
}

void TFrame::SetState(uint16_t aState, bool enable) {
  TView::SetState(aState, enable);
  // Draw depends on just these two flags; the base call comes first so that it sees the new state.
  if (aState & (sfActive | sfDragging)) DrawView();
}

void TFrame::DragWindow(TEvent& event, uint8_t mode) {
  TWindow* w = Window();
  // The owner's extent limits the drag, so a window without an owner cannot be dragged.
  if (w == nullptr || w->owner == nullptr) return;
  TRect limits = w->owner->GetExtent();
  TPoint minSize, maxSize;
  w->SizeLimits(minSize, maxSize);
  w->DragView(event, static_cast<uint8_t>(w->dragMode | mode), limits, minSize, maxSize);
  ClearEvent(event);
}

void TFrame::TrackCloseIcon(TEvent& event) {
  TPoint mouse;
  do {
    mouse = MakeLocal(event.mouse.where);
  } while (MouseEvent(event, evMouseMove));
  mouse = MakeLocal(event.mouse.where);
  // The release decides, not the press: letting go outside the icon posts nothing.
  if (event.what == evMouseUp && mouse.y == 0 && mouse.x >= 2 && mouse.x <= 4) {
    TEvent close = TEvent::Command(evCommand, cmClose, owner);
    PutEvent(close);
  }
  ClearEvent(event);
}

void TFrame::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  TWindow* w = Window();
  if (event.what != evMouseDown || w == nullptr) return;
  TPoint mouse = MakeLocal(event.mouse.where);
  bool active = (state & sfActive) != 0;
  if (mouse.y == 0) {
    // An inactive window shows no icons, so a press on their cells falls through to the move. When
    // active, a double click on the top row outside the close icon zooms.
    if ((w->flags & wfClose) && active && mouse.x >= 2 && mouse.x <= 4) {
      TrackCloseIcon(event);
    } else if ((w->flags & wfZoom) && active &&
               (event.mouse.doubleClick || (mouse.x >= size.x - 5 && mouse.x <= size.x - 3))) {
      PutEvent(TEvent::Command(evCommand, cmZoom, owner));
      ClearEvent(event);
    } else if (w->flags & wfMove) {
      DragWindow(event, dmDragMove);
    }
  } else if (active && mouse.x >= size.x - 2 && mouse.y >= size.y - 1 && (w->flags & wfGrow)) {
    DragWindow(event, dmDragGrow);
  }
}

}  // namespace velmora
