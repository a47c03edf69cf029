// The help viewer and its window.
#include "shell/help_viewer.h"

#include <algorithm>

#include "core/resid.h"
#include "core/ui/resource.h"
#include "shell/shell_state.h"
#include "tv/drawbuffer.h"
#include "tv/keys.h"
#include "tv/program.h"

namespace velmora {

namespace {

constexpr uint8_t lngHelpTitle = 149;
// As usual in Turbo Vision, these entries are positions in the owner's palette, so the viewer
// needs an owner whose palette has at least nine entries, as kHelpWindowPalette does.
const TPalette kHelpViewerPalette("\x06\x07\x08\x09", 4);
const TPalette kHelpWindowPalette("\x8B\x8C\x8D\x8E\x8F\x90\x91\x92\xA4", 9);
const TPoint kHelpWindowSize{72, 20};

int LongestLine(const HelpLayout& l) {
  size_t n = 0;
  for (const std::string& s : l.lines) n = std::max(n, s.size());
  return static_cast<int>(n);
}

}  // namespace

HelpViewer::HelpViewer(const TRect& bounds, TScrollBar* h, TScrollBar* v, const HelpFile& file,
                       uint32_t context)
    : TScroller(bounds, h, v), file_(file) {
  helpCtx = static_cast<uint16_t>(hcHelpOnHelp);
  options |= ofSelectable;
  growMode = gfGrowHiX | gfGrowHiY;
  // The last history entry stands for the topic on screen. The list is never empty after this,
  // which PushTopic relies on when it calls back().
  history_.push_back({context, {0, 0}, {0, 0}});
  LoadTopic(context);
}

// selected_ counts from 1, and 0 means no reference is selected. The layout must be made before
// refPlaces is read and before ScrollTo, since Relayout also sets the scrolling limit. The view
// starts at the top even when the first reference lies further down.
void HelpViewer::LoadTopic(uint32_t context) {
  topic_ = file_.GetTopic(context);
  textCursor_ = {0, 0};
  Relayout();
  selected_ = topic_.refs.empty() ? 0 : 1;
  if (selected_ > 0) textCursor_ = {layout_.refPlaces[0].column, layout_.refPlaces[0].line};
  ScrollTo(0, 0);
}

void HelpViewer::Relayout() {
  layout_ = LayoutHelpTopic(topic_, size.x);
  // The view's height is added to the line count so that even the last line can be scrolled up to
  // the top; Draw leaves the rows after the text blank.
  SetLimit(LongestLine(layout_), static_cast<int>(layout_.lines.size()) + size.y);
}

void HelpViewer::ChangeBounds(const TRect& bounds) {
  // The base class goes first because Relayout wraps to the new size.x. The selected reference
  // keeps its number but may land on another line, so the text cursor is taken from its new place.
  TScroller::ChangeBounds(bounds);
  Relayout();
  if (selected_ > 0) {
    const HelpLinePlace& p = layout_.refPlaces[static_cast<size_t>(selected_ - 1)];
    textCursor_ = {p.column, p.line};
  }
}

const TPalette* HelpViewer::GetPalette() const { return &kHelpViewerPalette; }

uint8_t HelpViewer::RefColor(size_t index) const {
  // The selection colour is tested first, so a selected reference shows it even when it cannot be
  // followed.
  if (static_cast<int>(index) + 1 == selected_) return static_cast<uint8_t>(GetColor(3));
  if (topic_.refs[index].ref >= kHelpNoFollow) return static_cast<uint8_t>(GetColor(4));
  return static_cast<uint8_t>(GetColor(2));
}

void HelpViewer::Draw() {
  const uint8_t normal = static_cast<uint8_t>(GetColor(1));
  for (int y = 0; y < size.y; ++y) {
    TDrawBuffer b;
    b.MoveChar(0, ' ', normal, size.x);
    const int line = delta.y + y;
    if (line >= 0 && line < static_cast<int>(layout_.lines.size())) {
      const std::string& text = layout_.lines[static_cast<size_t>(line)];
      // The length test keeps substr from throwing when the view is scrolled right past the end of
      // a short line.
      if (static_cast<int>(text.size()) > delta.x) b.MoveStr(0, std::string_view(text).substr(static_cast<size_t>(delta.x)), normal);
      for (size_t i = 0; i < topic_.refs.size(); ++i) {
        // A reference may go on over the next lines; each gets its part recoloured.
        int row = layout_.refPlaces[i].line, col = layout_.refPlaces[i].column;
        int left = topic_.refs[i].length;
        // Walks from the line where the reference starts down to the one being drawn, taking off
        // what each line held. With length 12 from column 30 of a 36-character line, 6 are used
        // there and 6 remain from column 0 of the next.
        while (left > 0 && row < line) {
          left -= static_cast<int>(layout_.lines[static_cast<size_t>(row)].size()) - col;
          col = 0;
          ++row;
        }
        if (row != line || left <= 0) continue;
        for (int x = col; x < std::min(col + left, static_cast<int>(text.size())); ++x)
          if (x - delta.x >= 0 && x - delta.x < size.x) b.PutAttribute(x - delta.x, RefColor(i));
      }
    }
    WriteLine(0, y, size.x, 1, b);
  }
  // The text cursor may be scrolled out of view, so it is held at the nearest edge. The inner max
  // keeps the upper bound from falling below 0 in an empty view, which std::clamp does not allow.
  SetCursor(std::clamp(textCursor_.x - delta.x, 0, std::max(size.x - 1, 0)),
            std::clamp(textCursor_.y - delta.y, 0, std::max(size.y - 1, 0)));
  ShowCursor();
}

void HelpViewer::MakeSelectedVisible() {
  if (selected_ < 1) return;
  const HelpLinePlace& p = layout_.refPlaces[static_cast<size_t>(selected_ - 1)];
  textCursor_ = {p.column, p.line};
  int x = delta.x, y = delta.y;
  if (p.line < y) y = p.line;
  if (p.line >= y + size.y) y = p.line - size.y + 1;
  if (p.column < x) x = p.column;
  if (p.column >= x + size.x) x = p.column - size.x + 1;
  ScrollTo(x, y);
  DrawView();
}

void HelpViewer::NextRef() {
  const int n = static_cast<int>(topic_.refs.size());
  if (n == 0) return;
  if (selected_ < 1) {
    // With nothing selected, as GoBack can leave it, the search takes the first reference at or
    // after the text cursor. The 1 set here stands when there is none, wrapping to the start.
    selected_ = 1;
    for (int i = 0; i < n; ++i) {
      const HelpLinePlace& p = layout_.refPlaces[static_cast<size_t>(i)];
      if (p.line > textCursor_.y || (p.line == textCursor_.y && p.column >= textCursor_.x)) {
        selected_ = i + 1;
        break;
      }
    }
  } else {
    selected_ = selected_ >= n ? 1 : selected_ + 1;
  }
  MakeSelectedVisible();
}

void HelpViewer::PrevRef() {
  const int n = static_cast<int>(topic_.refs.size());
  if (n == 0) return;
  selected_ = selected_ <= 1 ? n : selected_ - 1;
  MakeSelectedVisible();
}

void HelpViewer::FollowRef() {
  if (selected_ < 1) return;
  const uint32_t ref = topic_.refs[static_cast<size_t>(selected_ - 1)].ref;
  if (ref < kHelpNoFollow) PushTopic(ref);
}

void HelpViewer::PushTopic(uint32_t context) {
  // The position is stored in the entry being left before LoadTopic resets it, so that GoBack can
  // restore it. When the history is full, the oldest entry is dropped.
  history_.back().cursor = textCursor_;
  history_.back().scroll = delta;
  if (history_.size() >= kHelpHistoryMax) history_.erase(history_.begin());
  history_.push_back({context, {0, 0}, {0, 0}});
  LoadTopic(context);
  DrawView();
}

void HelpViewer::GoBack() {
  if (history_.size() <= 1) return;
  history_.pop_back();
  const HistoryEntry e = history_.back();
  LoadTopic(e.context);
  // LoadTopic has selected the first reference, so that is undone and the one at the saved cursor
  // is looked for. If the window's width has changed since, there may be no match; then nothing is
  // selected and NextRef goes on from the cursor.
  selected_ = 0;
  textCursor_ = e.cursor;
  for (size_t i = 0; i < layout_.refPlaces.size(); ++i)
    if (layout_.refPlaces[i].line == e.cursor.y && layout_.refPlaces[i].column == e.cursor.x)
      selected_ = static_cast<int>(i) + 1;
  ScrollTo(e.scroll.x, e.scroll.y);
  DrawView();
}

void HelpViewer::ShowContext(uint32_t context) {
  // Asking again for the current topic adds no history entry, so GoBack does not step through
  // repeats.
  if (context != CurrentContext()) PushTopic(context);
}

void HelpViewer::SelectAt(TPoint place) {
  for (size_t i = 0; i < topic_.refs.size(); ++i) {
    const HelpLinePlace& p = layout_.refPlaces[i];
    if (p.line == place.y && place.x >= p.column && place.x < p.column + topic_.refs[i].length) {
      selected_ = static_cast<int>(i) + 1;
      MakeSelectedVisible();
      return;
    }
  }
}

void HelpViewer::HandleEvent(TEvent& event) {
  TScroller::HandleEvent(event);
  if (event.what == evMouseDown && (event.mouse.buttons & mbLeftButton)) {
    TPoint local = MakeLocal(event.mouse.where);
    // The click is turned from view to text coordinates by adding the scroll offset. Selecting
    // comes before the double-click test so that FollowRef acts on the reference just clicked.
    SelectAt({local.x + delta.x, local.y + delta.y});
    if (event.mouse.doubleClick) FollowRef();
    ClearEvent(event);
    return;
  }
  // Keys are translated into commands so that both share one switch. Keys and commands not listed
  // return uncleared and remain available to other views.
  uint16_t command = 0;
  if (event.what == evKeyDown) {
    switch (event.keyDown.keyCode) {
      case kbTab: command = cmYes; break;
      case kbShiftTab: command = cmHelpPrevRef; break;
      case kbEnter: command = cmOK; break;
      case kbAltF1: command = cmNo; break;
      case kbEsc: command = cmClose; break;
      default: return;
    }
  } else if (event.what == evCommand) {
    command = event.message.command;
  } else {
    return;
  }
  switch (command) {
    case cmYes: NextRef(); break;
    case cmHelpPrevRef: PrevRef(); break;
    case cmOK: FollowRef(); break;
    case cmNo: GoBack(); break;
    case cmDefault:
    case cmCancel: ShowContext(hcContents); break;
    case cmClose:
      if (owner != nullptr && (owner->state & sfModal)) {
        owner->EndModal(cmClose);
      } else if (owner != nullptr) {
        // Outside a modal run the owner gets a cmClose addressed to itself. Closing a window
        // deletes its subviews, so the viewer may be gone afterwards and the code returns without
        // touching it.
        TEvent close = TEvent::Command(evCommand, cmClose, owner);
        owner->HandleEvent(close);
        return;
      }
      break;
    default: return;
  }
  ClearEvent(event);
}

HelpWindow::HelpWindow(const HelpFile& file, uint32_t context)
    : TWindow(TRect(0, 0, kHelpWindowSize.x, kHelpWindowSize.y), GetLangStr(lngHelpTitle), 0) {
  options |= ofCentered;
  TRect r = GetExtent();
  r.Grow(-1, -1);
  // The viewer fills the inside of the frame and belongs to the window once inserted, which
  // deletes it along with its other subviews.
  viewer = new HelpViewer(r, StandardScrollBar(sbHorizontal | sbHandleKeyboard),
                          StandardScrollBar(sbVertical | sbHandleKeyboard), file, context);
  Insert(viewer);
}

const TPalette* HelpWindow::GetPalette() const { return &kHelpWindowPalette; }

void HelpWindow::HandleEvent(TEvent& event) {
  // Turbo Vision's TWindow turns cmClose into cmCancel while modal, and the viewer takes cmCancel
  // as a request for the contents. Ending the run here makes the window close instead.
  if (event.what == evCommand && event.message.command == cmClose && (state & sfModal) &&
      (event.message.infoPtr == nullptr || event.message.infoPtr == this)) {
    EndModal(cmClose);
    ClearEvent(event);
    return;
  }
  TWindow::HandleEvent(event);
}

void InstallHelpHooks() {
  Hooks().showHelp = [](const std::string& path, uint16_t context) {
    if (TProgram::deskTop == nullptr) return;
    // The file is read afresh for each request. Both objects can be locals because ExecView
    // returns only after the window is closed, and the window, declared last, is destroyed before
    // the file.
    HelpFile file(path);
    HelpWindow window(file, context);
    (void)TProgram::deskTop->ExecView(&window);
  };
}

}  // namespace velmora
