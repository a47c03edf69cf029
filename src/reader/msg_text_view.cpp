// Drawing and scrolling the message text.
#include "reader/msg_text_view.h"

#include <algorithm>

#include "core/textlines.h"
#include "core/ui/runcommand.h"
#include "reader/msg_line_format.h"
#include "setup/setup_file.h"
#include "shell/commands.h"
#include "shell/desktop_views.h"
#include "shell/main_application.h"
#include "tv/drawbuffer.h"
#include "tv/group.h"
#include "tv/keys.h"
#include "tv/program.h"

namespace velmora {

namespace {
// Horizontal limit handed to the scroller. The Alt+arrow keys below move the column between 0 and
// 1 whatever this limit is.
constexpr int kLimitColumns = 255;
constexpr uint16_t kbCtrlO = 0x180F;
}

MsgScrollBar::MsgScrollBar(const TRect& bounds) : TScrollBar(bounds) {}

// A value above the maximum is kept: SetParams(30, 0, 12, ...) stores value 30 with maximum 12.
// The bar is redrawn when value, minimum or maximum changes, but ScrollDraw runs for a new value
// alone, so a mere change of range does not scroll the text. The steps are stored last, on every
// call.
void MsgScrollBar::SetParams(int aValue, int aMin, int aMax, int aPgStep, int aArStep) {
  aMax = std::max(aMax, aMin);
  aValue = std::max(aValue, aMin);
  const bool changed = aValue != value;
  if (aValue != value || aMin != minVal || aMax != maxVal) {
    value = aValue;
    minVal = aMin;
    maxVal = aMax;
    DrawView();
    if (changed) ScrollDraw();
  }
  pgStep = aPgStep;
  arStep = aArStep;
}

MsgTextView::MsgTextView(const TRect& bounds, MsgScrollBar* vScrollBar, TextLineCollection* lines,
                         bool ownsLines)
    : TScroller(bounds, nullptr, vScrollBar), OwnsLines(ownsLines ? 1 : 0), Lines(lines) {
  options |= ofSelectable;
  growMode = gfGrowHiX | gfGrowHiY;
  // Without post-processing the bar is not offered the keys that the focused view leaves
  // unhandled, so HandleEvent below decides what the keys do.
  if (vScrollBar != nullptr) vScrollBar->options &= ~ofPostProcess;
  SetLimit(kLimitColumns, LineCount());
  delta.x = 0;
}

MsgTextView::~MsgTextView() {
  // Borrowed lines stay with their holder and must outlive the view, since Draw reads them on each
  // redraw.
  if (OwnsLines != 0) delete Lines;
}

int32_t MsgTextView::LineCount() const { return Lines != nullptr ? Lines->Count() : 0; }

// To be called when the lines have changed, because the limit and the bar's range are computed
// from their count. With 100 lines and 20 rows the bar gets maximum 80 and page step 19. The
// closing DrawView shows the new text even if the position was already at the top.
void MsgTextView::ResetToTop() {
  SetLimit(kLimitColumns, LineCount());
  ScrollTo(0, 0);
  if (auto* bar = static_cast<MsgScrollBar*>(vScrollBar))
    bar->SetParams(0, 0, std::max(0, LineCount() - size.y), size.y - 1, 1);
  DrawView();
}

void MsgTextView::Draw() {
  const uint8_t mode = GlobalSetup().Record.KludgeViewMode;
  const int32_t count = LineCount();
  const int32_t tear = Lines != nullptr ? Lines->TearLine : 0;
  for (int r = 0; r < size.y; ++r) {
    TDrawBuffer b;
    b.MoveChar(0, ' ', AppColor(kTextNormal), size.x);
    const int32_t i = delta.y + r;
    if (i < count) {
      // The line is formatted up to the right edge of the view, counted from column 0; the loop
      // below then picks the cells from delta.x on.
      const FormattedLine f = FormatMsgLine(Lines->Line(i), LinePlace{i, count, tear}, mode, delta.x + size.x);
      for (int x = 0; x < size.x; ++x) {
        const size_t cell = static_cast<size_t>(delta.x + x);
        const char c = cell < f.text.size() ? f.text[cell] : ' ';
        b.MoveChar(x, c, AppColor(cell < f.colors.size() ? f.colors[cell] : kTextNormal), 1);
      }
    }
    // HighlightRect holds a line index counted from 0 but columns counted from 1, with b.x
    // exclusive. Columns 5 to 9 colour cells 4 to 7, or 3 to 6 when delta.x is 1.
    if (Highlight != 0 && i == HighlightRect.a.y) {
      for (int x = HighlightRect.a.x - 1 - delta.x; x < HighlightRect.b.x - 1 - delta.x; ++x)
        if (x >= 0 && x < size.x) b.PutAttribute(x, AppColor(kTextFound));
    }
    WriteLine(0, r, size.x, 1, b);
  }
  // The highlight lasts for one draw. Whoever sets it must do so after scrolling, or a redraw
  // caused by the scrolling uses it up.
  Highlight = 0;
}

// Stops at the top only; the callers check the bottom through "more".
void MsgTextView::ScrollRows(int dy) { ScrollTo(delta.x, std::max(0, delta.y + dy)); }

void MsgTextView::HandleEvent(TEvent& event) {
  if (event.what == evKeyDown) {
    const int32_t n = LineCount();
    const bool more = delta.y + size.y < n;
    bool handled = true;
    // A listed key counts as handled even when there is nothing left to scroll, so Down at the end
    // of the text goes no further.
    switch (event.keyDown.keyCode) {
      case kbDown: if (more) ScrollRows(1); break;
      case kbUp: if (delta.y > 0) ScrollRows(-1); break;
      // One row of the old page stays in sight. There is no stop at the last full page: with 50
      // lines, 20 rows and top 25 this asks for top 44.
      case kbPgDn: if (more) ScrollRows(size.y - 1); break;
      case kbPgUp: ScrollTo(0, std::max(0, delta.y - size.y + 1)); break;
      case kbHome:
      case kbCtrlPgUp: ScrollTo(0, 0); break;
      case kbEnd:
      case kbCtrlPgDn: ScrollTo(0, std::max(0, n - size.y)); break;
      case kbAltLeft: if (delta.x > 0) ScrollTo(delta.x - 1, delta.y); break;
      case kbAltRight: if (delta.x < 1) ScrollTo(delta.x + 1, delta.y); break;
      case kbEsc:
      case kbCtrlO:
        // Over borrowed lines both keys are swallowed here, unless passEsc leaves them to
        // TScroller and the views after it.
        if (OwnsLines != 0) {
          // The window goes after this handler: nothing here may run inside a deleted one.
          if (owner != nullptr) PostCommand(owner);
        } else {
          handled = !passEsc;
        }
        break;
      default: handled = false;
    }
    if (handled) {
      ClearEvent(event);
      return;
    }
  }
  if (event.what == evMouseDown && (event.mouse.buttons & mbLeftButton) != 0) {
    // Scrolls one row per mouse event while the button is held: up above the middle row, down
    // below it, not at all on it.
    do {
      const int y = MakeLocal(event.mouse.where).y;
      const int middle = size.y / 2;
      const int top = delta.y + (y < middle ? -1 : y > middle ? 1 : 0);
      // Going down, this allows one blank row after the text: with 50 lines and 20 rows the last
      // top is 31.
      if (top >= 0 && top != delta.y && top + size.y - 2 < LineCount()) ScrollTo(delta.x, top);
    } while (MouseEvent(event, evMouseMove | evMouseAuto));
    ClearEvent(event);
    return;
  }
  if (event.what == evCommand && event.message.command == cmShowTextPos) {
    ShowTextPos();
    ClearEvent(event);
    return;
  }
  TScroller::HandleEvent(event);
}

void MsgTextView::ShowTextPos() {
  auto* app = dynamic_cast<MainApplication*>(TProgram::application);
  if (app == nullptr || app->Clock() == nullptr) return;
  app->Clock()->text = TextPosText(delta.y, LineCount());
  app->Clock()->otherText = true;
  app->Clock()->DrawView();
}

// "0/120" gets two blanks on each side. With an odd number of blanks the extra one goes in front,
// and a text longer than the width is left uncut.
std::string TextPosText(int32_t top, int32_t lines) {
  std::string text = std::to_string(top) + "/" + std::to_string(lines);
  for (bool front = true; text.size() < kTextPosWidth; front = !front) text.insert(front ? 0 : text.size(), 1, ' ');
  return text;
}

}  // namespace velmora
