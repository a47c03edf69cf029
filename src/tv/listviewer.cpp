// TListViewer: drawing the rows, the key map, mouse tracking and the scroll bars.
#include "tv/listviewer.h"

#include <algorithm>

#include "tv/control_keys.h"
#include "tv/group.h"
#include "tv/view_stream.h"

namespace velmora {

namespace {

// Active, inactive, focused, selected, divider.
const TPalette kListViewerPalette("\x1A\x1A\x1B\x1C\x1D", 5);
constexpr char kDivider = '\xB3';
// Auto-repeat events of a held button outside the list before it scrolls by one.
constexpr int kMouseAutosToSkip = 4;
constexpr int kMaxColumns = 256;

}  // namespace

const char* TListViewer::emptyText = "<empty>";

TListViewer::TListViewer(const TRect& bounds, int aNumCols, TScrollBar* aHScrollBar,
                         TScrollBar* aVScrollBar)
    : TView(bounds), hScrollBar(aHScrollBar), vScrollBar(aVScrollBar),
      numCols(std::max(aNumCols, 1)) {
  options |= ofFirstClick | ofSelectable;
  eventMask |= evBroadcast;
  if (vScrollBar != nullptr) {
    // With one column a page is one row short of the height, so a row stays in sight. With
    // several, a page is all columns and an arrow step is one column: height 10 and 3 columns give
    // 30 and 10.
    int pgStep = numCols == 1 ? size.y - 1 : size.y * numCols;
    int arStep = numCols == 1 ? 1 : size.y;
    vScrollBar->SetStep(pgStep, arStep);
  }
  if (hScrollBar != nullptr) hScrollBar->SetStep(size.x / numCols, 1);
}

const TPalette* TListViewer::GetPalette() const { return &kListViewerPalette; }

std::string TListViewer::GetText(int, int) { return std::string(); }

void TListViewer::Draw() {
  bool active = (state & (sfSelected | sfActive)) == (sfSelected | sfActive);
  uint8_t normalColor = static_cast<uint8_t>(GetColor(active ? 1 : 2));
  uint8_t focusedColor = static_cast<uint8_t>(GetColor(3));
  uint8_t selectedColor = static_cast<uint8_t>(GetColor(4));
  int indent = hScrollBar != nullptr ? hScrollBar->value : 0;
  // The extra cell holds the divider. It also puts the last column's divider past the right edge,
  // where WriteLine does not reach: width 21 with 2 columns gives 11, so that divider falls on
  // cell 21. ItemAt must use the same width.
  int colWidth = size.x / numCols + 1;
  TDrawBuffer b;
  for (int i = 0; i < size.y; ++i) {
    for (int j = 0; j < numCols; ++j) {
      // Items run down a column first, then on to the next: with height 5 and topItem 10, row 2 of
      // the second column is item 17.
      int item = j * size.y + i + topItem;
      int curCol = j * colWidth;
      uint8_t color = normalColor;
      if (active && focused == item && range > 0) {
        color = focusedColor;
        SetCursor(curCol + 1, i);
      } else if (item < range && IsSelected(item)) {
        color = selectedColor;
      }
      b.MoveChar(curCol, ' ', color, colWidth);
      if (item < range) {
        // The text is asked for with the scrolled-off part included, so that the column can still
        // be filled after indent characters are dropped.
        std::string text = GetText(item, colWidth + indent);
        // A text shorter than the indent leaves the cell blank; substr would throw for a start
        // beyond the end.
        if (indent < static_cast<int>(text.size()))
          b.MoveStr(curCol + 1, std::string_view(text).substr(indent, colWidth - 1), color);
      } else if (i == 0 && j == 0) {
        b.MoveStr(curCol + 1, emptyText, static_cast<uint8_t>(GetColor(1)));
      }
      b.MoveChar(curCol + colWidth - 1, kDivider, static_cast<uint8_t>(GetColor(5)), 1);
    }
    WriteLine(0, i, size.x, 1, b);
  }
}

// Takes the item as given, without clamping; FocusItemNum is the entry for unchecked numbers.
void TListViewer::FocusItem(int item) {
  focused = item;
  if (vScrollBar != nullptr)
    vScrollBar->SetValue(item);
  else
    DrawView();
  int page = size.y * numCols;
  if (item < topItem) {
    // Several columns scroll by whole columns, so topItem is rounded to a column's first item:
    // with height 5, item 7 gives 5. The max avoids a division by zero in a view without height.
    topItem = numCols == 1 ? item : item - item % std::max(size.y, 1);
  } else if (item >= topItem + page) {
    // Brings the item into the last row or column. With height 5 and topItem 0, item 7 in one
    // column gives 3 (rows 3 to 7); item 12 in two columns gives 12 - 2 - 5 = 5.
    topItem = numCols == 1 ? item - size.y + 1 : item - item % std::max(size.y, 1) - size.y * (numCols - 1);
  }
  topItem = std::max(topItem, 0);
}

void TListViewer::FocusItemNum(int item) {
  if (item < 0)
    item = 0;
  else if (item >= range && range > 0)
    item = range - 1;
  // An empty list has nothing to focus, so the call does nothing.
  if (range != 0) FocusItem(item);
}

void TListViewer::SetRange(int aRange) {
  range = std::max(aRange, 0);
  // The focus is clamped before topItem, which must not lie beyond it: cutting the range to 4 with
  // focus 9 and topItem 6 leaves both at 3.
  if (focused >= range) focused = std::max(range - 1, 0);
  if (topItem > focused) topItem = focused;
  if (vScrollBar != nullptr)
    vScrollBar->SetParams(focused, 0, std::max(range - 1, 0), vScrollBar->pgStep, vScrollBar->arStep);
  else
    DrawView();
}

void TListViewer::SelectItem(int) { message(owner, evBroadcast, cmListItemSelected, this); }

int TListViewer::ItemAt(TPoint mouse) const {
  int colWidth = size.x / numCols + 1;
  // The result can lie past the last item when the click hits an empty row; HandleMouse passes it
  // to FocusItemNum, which clamps it.
  return mouse.y + size.y * (mouse.x / colWidth) + topItem;
}

void TListViewer::HandleMouse(TEvent& event) {
  bool doubleClick = event.mouse.doubleClick;  // the release that ends the loop has none
  int oldItem = focused;
  int newItem = MouseInView(event.mouse.where) ? ItemAt(MakeLocal(event.mouse.where)) : oldItem;
  int count = 0;
  do {
    // Each pass focuses the item found by the pass before; the last one found is focused after the
    // loop.
    if (newItem != oldItem) {
      FocusItemNum(newItem);
      DrawView();
    }
    oldItem = newItem;
    TPoint mouse = MakeLocal(event.mouse.where);
    if (MouseInView(event.mouse.where)) {
      newItem = ItemAt(mouse);
    } else if (event.what == evMouseAuto && ++count == kMouseAutosToSkip) {
      // Held above or below the list: scroll by one item (or a column).
      count = 0;
      int step = numCols == 1 ? 1 : size.y;
      bool before = numCols == 1 ? mouse.y < 0 : mouse.x < 0;
      bool after = numCols == 1 ? mouse.y >= size.y : mouse.x >= size.x;
      if (before) newItem = focused - step;
      if (after) newItem = focused + step;
    }
  } while (MouseEvent(event, evMouseMove | evMouseAuto));
  FocusItemNum(newItem);
  DrawView();
  // The range test fails for an empty list, where focused is 0 and there is no item to select.
  if (doubleClick && range > focused) SelectItem(focused);
  ClearEvent(event);
}

bool TListViewer::HandleKey(TEvent& event) {
  int newItem;
  if (event.keyDown.charScan.charCode == ' ' && focused < range) {
    SelectItem(focused);
    newItem = focused;
  } else {
    int page = size.y * numCols;
    switch (CtrlToArrow(event.keyDown.keyCode)) {
      case kbUp: newItem = focused - 1; break;
      case kbDown: newItem = focused + 1; break;
      case kbRight:
        // With one column the key is left uncleared, so that other views may use it.
        if (numCols <= 1) return false;
        newItem = focused + size.y;
        break;
      case kbLeft:
        if (numCols <= 1) return false;
        newItem = focused - size.y;
        break;
      case kbPgDn: newItem = focused + page; break;
      case kbPgUp: newItem = focused - page; break;
      case kbHome: newItem = topItem; break;
      // The last row may lie beyond a short list; FocusItemNum below brings it back to the last
      // item.
      case kbEnd: newItem = topItem + page - 1; break;
      case kbCtrlPgDn: newItem = range - 1; break;
      case kbCtrlPgUp: newItem = 0; break;
      default: return false;
    }
  }
  FocusItemNum(newItem);
  // Drawn again because FocusItem settles topItem only after its own redraw.
  DrawView();
  return true;
}

void TListViewer::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  if (event.what == evMouseDown) {
    HandleMouse(event);
  } else if (event.what == evKeyDown) {
    if (HandleKey(event)) ClearEvent(event);
  } else if (event.what == evBroadcast && (options & ofSelectable)) {
    void* info = event.message.infoPtr;
    // The null test matters because a missing bar is null too and would match a broadcast without
    // an info pointer.
    bool ours = info != nullptr && (info == hScrollBar || info == vScrollBar);
    if (event.message.command == cmScrollBarClicked && ours) {
      Focus();
    } else if (event.message.command == cmScrollBarChanged && ours) {
      // Only the vertical bar's value is an item; the horizontal one is read by Draw as the
      // indent, so a redraw is enough.
      if (info == vScrollBar) FocusItemNum(vScrollBar->value);
      DrawView();
    }
  }
}

void TListViewer::ShowBars() {
  bool show = GetState(sfActive) && GetState(sfVisible);
  for (TScrollBar* bar : {hScrollBar, vScrollBar}) {
    if (bar == nullptr) continue;
    if (show)
      bar->Show();
    else
      bar->Hide();
  }
}

void TListViewer::SetState(uint16_t aState, bool enable) {
  TView::SetState(aState, enable);
  // The base class has already stored the new state, which ShowBars reads back: the bars show only
  // while the list is both active and visible.
  if (aState & (sfSelected | sfActive | sfVisible)) {
    ShowBars();
    DrawView();
  }
}

void TListViewer::ChangeBounds(const TRect& bounds) {
  TView::ChangeBounds(bounds);
  if (hScrollBar != nullptr) hScrollBar->SetStep(size.x / numCols, hScrollBar->arStep);
  if (vScrollBar != nullptr) vScrollBar->SetStep(size.y, vScrollBar->arStep);
}

void TListViewer::Store(TStream& s) const {
  StoreViewFields(s, *this);
  s.PutPeerRef(hScrollBar);
  s.PutPeerRef(vScrollBar);
  s.WriteI32(numCols);
  s.WriteI32(topItem);
  s.WriteI32(focused);
  s.WriteI32(range);
}

void TListViewer::Load(TStream& s) {
  LoadViewFields(s, *this);
  s.GetPeerRef(hScrollBar);
  s.GetPeerRef(vScrollBar);
  numCols = s.ReadI32();
  topItem = s.ReadI32();
  focused = s.ReadI32();
  range = s.ReadI32();
  // Draw and ItemAt divide by numCols, so zero must not get through. Bad values mark the stream
  // corrupt and leave an empty one-column list.
  if (numCols < 1 || numCols > kMaxColumns || range < 0 || focused < 0 || topItem < 0 ||
      (range > 0 && focused >= range)) {
    s.Corrupt();
    numCols = 1;
    topItem = focused = range = 0;
  }
}

TObject* TListViewer::Build(TStream& s) {
  auto* v = new TListViewer(TRect(), 1, nullptr, nullptr);
  v->Load(s);
  return v;
}

}  // namespace velmora
