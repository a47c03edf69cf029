// TWindow: window commands (close, zoom, resize by keys), Tab between its views, and
// selection by number.
#include "tv/window.h"

#include "tv/scrollbar.h"

namespace velmora {

namespace {

// Indexed by TWindow::palette, so the order must match wpBlueWindow, wpCyanWindow and wpGrayWindow
// (0, 1, 2).
const TPalette kWindowPalettes[] = {
    TPalette("\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F", 8),
    TPalette("\x10\x11\x12\x13\x14\x15\x16\x17", 8),
    TPalette("\x18\x19\x1A\x1B\x1C\x1D\x1E\x1F", 8),
};

}  // namespace

// Shared by all windows: SizeLimits puts it in place of the minimum that TView gives.
TPoint TWindow::minWinSize = {16, 6};

TWindow::TWindow(const TRect& bounds, std::string aTitle, short aNumber, FrameFactory createFrame)
    : TGroup(bounds), zoomRect(GetBounds()), number(aNumber), title(std::move(aTitle)) {
  state |= sfShadow;
  options |= ofSelectable | ofTopSelect;
  growMode = gfGrowAll | gfGrowRel;
  // A null factory, or one that returns null, leaves the window without a frame, so frame may be
  // nullptr.
  if (createFrame != nullptr && (frame = createFrame(GetExtent())) != nullptr) Insert(frame);
}

TWindow::~TWindow() {
  // Done here and not left to a base destructor: while this body runs, virtual calls made by
  // Remove still reach TWindow's overrides.
  if (owner != nullptr) owner->Remove(this);
}

const TPalette* TWindow::GetPalette() const {
  return &kWindowPalettes[palette >= 0 && palette <= 2 ? palette : 0];
}

std::string TWindow::GetTitle(int maxSize) {
  // A negative maxSize would turn into a huge size_t in the comparison and let the whole title
  // through.
  if (maxSize < 0) maxSize = 0;
  return title.size() > static_cast<size_t>(maxSize) ? title.substr(0, maxSize) : title;
}

void TWindow::Close() {
  // Valid can refuse, and then the window stays. Otherwise it deletes itself, so it must have been
  // created with new.
  if (Valid(cmClose)) {
    frame = nullptr;
    delete this;
  }
}

void TWindow::Zoom() {
  TPoint minSize, maxSize;
  SizeLimits(minSize, maxSize);
  // Only the size tells whether the window is zoomed, not its position. zoomRect is saved before
  // Locate changes the bounds, and the next Zoom returns to it.
  if (size != maxSize) {
    zoomRect = GetBounds();
    Locate(TRect(0, 0, maxSize.x, maxSize.y));
  } else {
    Locate(zoomRect);
  }
}

void TWindow::SizeLimits(TPoint& min, TPoint& max) {
  TView::SizeLimits(min, max);
  min = minWinSize;
}

TScrollBar* TWindow::StandardScrollBar(uint16_t aOptions) {
  // The bar lies on the frame line and leaves the corners free: in a window of 40 by 10 the
  // vertical one is column 39, rows 1 to 8, the horizontal one row 9, columns 2 to 37.
  TRect r = GetExtent();
  if (aOptions & sbVertical)
    r = TRect(r.b.x - 1, r.a.y + 1, r.b.x, r.b.y - 1);
  else
    r = TRect(r.a.x + 2, r.b.y - 1, r.b.x - 2, r.b.y);
  auto* s = new TScrollBar(r);
  Insert(s);
  if (aOptions & sbHandleKeyboard) s->options |= ofPostProcess;
  return s;
}

void TWindow::SetState(uint16_t aState, bool enable) {
  TGroup::SetState(aState, enable);
  if (!(aState & sfSelected)) return;
  // Calls this method again, but with sfActive alone, so the inner call ends at the test above.
  SetState(sfActive, enable);
  TCommandSet windowCommands{cmNext, cmPrev};
  if (flags & (wfGrow | wfMove)) windowCommands += cmResize;
  if (flags & wfClose) windowCommands += cmClose;
  if (flags & wfZoom) windowCommands += cmZoom;
  if (enable)
    EnableCommands(windowCommands);
  else
    DisableCommands(windowCommands);
}

void TWindow::HandleEvent(TEvent& event) {
  // The subviews go first; an event they have cleared matches none of the branches below.
  TGroup::HandleEvent(event);
  if (event.what == evCommand) {
    bool forMe = event.message.infoPtr == nullptr || event.message.infoPtr == this;
    switch (event.message.command) {
      case cmResize:
        if ((flags & (wfMove | wfGrow)) && owner != nullptr) {
          TPoint minSize, maxSize;
          SizeLimits(minSize, maxSize);
          // The window flags are passed on as drag mode bits, so wfMove and wfGrow must keep the
          // values of dmDragMove and dmDragGrow.
          DragView(event, static_cast<uint8_t>(dragMode | (flags & (wfMove | wfGrow))),
                   owner->GetExtent(), minSize, maxSize);
          ClearEvent(event);
        }
        break;
      case cmClose:
        if ((flags & wfClose) && forMe) {
          ClearEvent(event);
          // A modal window is still in use by whoever runs it, so it is not deleted here but sent
          // cmCancel.
          if (!(state & sfModal)) {
            Close();  // may delete this window: touch nothing after it
            return;
          }
          PutEvent(TEvent::Command(evCommand, cmCancel));
        }
        break;
      case cmZoom:
        if ((flags & wfZoom) && forMe) {
          Zoom();
          ClearEvent(event);
        }
        break;
      default:
        break;
    }
  } else if (event.what == evKeyDown) {
    if (event.keyDown.keyCode == kbTab || event.keyDown.keyCode == kbShiftTab) {
      FocusNext(event.keyDown.keyCode == kbShiftTab);
      ClearEvent(event);
    }
  } else if (event.what == evBroadcast && event.message.command == cmSelectWindowNum &&
             event.message.infoLong == number && (options & ofSelectable)) {
    Select();
    ClearEvent(event);
  }
}

}  // namespace velmora
