// The history store, its popup list and the history icon.
#include "tv/history.h"

#include <algorithm>
#include <deque>

#include "tv/control_keys.h"
#include "tv/group.h"
#include "tv/view_stream.h"

namespace velmora {

namespace {

// Keeps recent input texts in one process-wide list and offers them again in a popup. The icon
// view records its linked line's text through HistoryAdd, then runs a window modally whose list
// viewer reads the entries back by id and index. If the viewer ends with cmOK, the focused text is
// copied into the line. All ids share the list and its byte limit, so a busy id can push out
// entries of another.
struct HistoryEntry {
  uint8_t id;
  std::string text;
};

// Newest entries first.
std::deque<HistoryEntry>& Store() {
  // A function-local static is built on first use, so the list is ready even for a call made
  // during static initialization.
  static std::deque<HistoryEntry> entries;
  return entries;
}

size_t UsedBytes() {
  size_t n = 0;
  for (const HistoryEntry& e : Store()) n += e.text.size() + 2;
  return n;
}

// Arrow, sides.
const TPalette kHistoryPalette("\x16\x17", 2);
// Frame passive, active, icons, scroll bar page, controls, viewer normal, selected.
const TPalette kHistoryWindowPalette("\x13\x13\x15\x18\x19\x13\x14", 7);
// The viewer's entries map into the window's palette above.
const TPalette kHistoryViewerPalette("\x06\x06\x07\x06\x06", 5);
// CP866: right half block, down arrow, left half block; the arrow is highlighted.
constexpr char kHistoryIcon[] = "\xDE~\x19~\xDD";

}  // namespace

void HistoryAdd(uint8_t id, std::string_view text) {
  if (text.empty()) return;
  // The copy is cut before the comparison, so two texts that differ only after 255 characters
  // count as equal. It also keeps the text alive if the argument points into an entry erased
  // below.
  std::string t(text.substr(0, 255));
  auto& entries = Store();
  entries.erase(std::remove_if(entries.begin(), entries.end(),
                               [&](const HistoryEntry& e) { return e.id == id && e.text == t; }),
                entries.end());
  // Eviction takes the oldest entry whatever its id. Four texts of 255 characters need 4 * 257 =
  // 1028 bytes, so adding the fourth drops the first. The new entry itself stays.
  entries.push_front({id, t});
  while (UsedBytes() > kHistorySize && entries.size() > 1) entries.pop_back();
}

int HistoryCount(uint8_t id) {
  return static_cast<int>(std::count_if(Store().begin(), Store().end(),
                                        [&](const HistoryEntry& e) { return e.id == id; }));
}

std::string HistoryStr(uint8_t id, int index) {
  // The index is counted down only on entries with this id, because && stops at the first
  // mismatch. For ids 1, 2, 1 and index 1, the first entry lowers it to 0, the second is skipped
  // and the third is returned.
  for (const HistoryEntry& e : Store())
    if (e.id == id && index-- == 0) return e.text;
  return std::string();
}

void ClearHistory() { Store().clear(); }

THistoryViewer::THistoryViewer(const TRect& bounds, TScrollBar* aHScrollBar,
                               TScrollBar* aVScrollBar, uint8_t aHistoryId)
    : TListViewer(bounds, 1, aHScrollBar, aVScrollBar), historyId(aHistoryId) {
  SetRange(HistoryCount(historyId));
  // The newest entry is the line's own text: start on the one before it.
  if (range > 1) FocusItem(1);
  // With a widest entry of 40 and a view 20 wide the range is 1 to 23.
  if (hScrollBar != nullptr) hScrollBar->SetRange(1, HistoryWidth() - size.x + 3);
}

const TPalette* THistoryViewer::GetPalette() const { return &kHistoryViewerPalette; }

std::string THistoryViewer::GetText(int item, int maxLen) {
  // A negative maxLen is raised to 0 first, as the cast to size_t would turn it into a huge
  // length.
  return HistoryStr(historyId, item).substr(0, static_cast<size_t>(std::max(maxLen, 0)));
}

int THistoryViewer::HistoryWidth() const {
  int width = 0;
  // Each HistoryStr call searches the store from its start; the store's byte limit keeps this
  // short.
  for (int i = 0; i < HistoryCount(historyId); ++i)
    width = std::max(width, static_cast<int>(HistoryStr(historyId, i).size()));
  return width;
}

void THistoryViewer::HandleEvent(TEvent& event) {
  if ((event.what == evMouseDown && event.mouse.doubleClick) ||
      (event.what == evKeyDown && event.keyDown.keyCode == kbEnter)) {
    // The command given here is what OpenPopup compares with cmOK after ExecView, so cmCancel
    // leaves the line unchanged.
    EndModal(cmOK);
    ClearEvent(event);
  } else if ((event.what == evKeyDown && event.keyDown.keyCode == kbEsc) ||
             (event.what == evCommand && event.message.command == cmCancel)) {
    EndModal(cmCancel);
    ClearEvent(event);
  } else {
    TListViewer::HandleEvent(event);
  }
}

THistoryWindow::THistoryWindow(const TRect& bounds, uint8_t historyId)
    : TWindow(bounds, std::string(), wnNoNumber) {
  flags = wfClose;
  TRect r = GetExtent();
  // The list is inset by one cell on each side, which leaves the frame free. A 20x8 window gives
  // (1,1)-(19,7).
  r.Grow(-1, -1);
  TScrollBar* h = StandardScrollBar(sbHorizontal | sbHandleKeyboard);
  TScrollBar* v = StandardScrollBar(sbVertical | sbHandleKeyboard);
  viewer = new THistoryViewer(r, h, v, historyId);
  // The window now owns the viewer and deletes it; the member is only a shortcut for GetSelection.
  Insert(viewer);
}

const TPalette* THistoryWindow::GetPalette() const { return &kHistoryWindowPalette; }

std::string THistoryWindow::GetSelection() { return viewer->GetText(viewer->focused, 255); }

THistory::THistory(const TRect& bounds, TInputLine* aLink, uint8_t aHistoryId)
    : TView(bounds), link(aLink), historyId(aHistoryId) {
  // With ofPostProcess the icon gets key events after the focused line has left them, which is how
  // Down in the line reaches it.
  options |= ofPostProcess;
  eventMask |= evBroadcast;
}

const TPalette* THistory::GetPalette() const { return &kHistoryPalette; }

void THistory::Draw() {
  TDrawBuffer b;
  // The low byte picks palette entry 2 for the sides, the high byte entry 1 for the highlighted
  // arrow.
  b.MoveCStr(0, kHistoryIcon, GetColor(0x0102));
  WriteLine(0, 0, size.x, size.y, b);
}

THistoryWindow* THistory::InitHistoryWindow(const TRect& r) {
  auto* w = new THistoryWindow(r, historyId);
  w->helpCtx = link->helpCtx;
  return w;
}

void THistory::OpenPopup() {
  // Recording first makes the current text entry 0, which is why the viewer starts on entry 1.
  // Both link and owner must be set; HandleEvent checks them.
  RecordHistory(link->data);
  TRect r = link->GetBounds();
  r.a.x--;
  r.b.x++;
  r.b.y += 7;
  r.a.y--;
  r.Intersect(owner->GetExtent());
  // The last row is taken off after the cut to the owner. A line at (10,5)-(30,6) in a 40x20 owner
  // becomes (9,4)-(31,13), then (9,4)-(31,12).
  r.b.y--;
  THistoryWindow* w = InitHistoryWindow(r);
  if (owner->ExecView(w) == cmOK) {
    std::string chosen = w->GetSelection();
    if (static_cast<int>(chosen.size()) > link->maxLen) chosen.resize(link->maxLen);
    link->data = chosen;
    // The text was replaced directly, so the old cursor and selection may lie beyond it; SelectAll
    // sets them anew.
    link->SelectAll(true);
    link->DrawView();
  }
  // ExecView inserted the window and took it out again, so it has no owner left to delete it.
  delete w;
}

void THistory::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  if (link == nullptr || owner == nullptr) return;
  bool open = event.what == evMouseDown ||
              (event.what == evKeyDown && CtrlToArrow(event.keyDown.keyCode) == kbDown &&
               (link->state & sfFocused));
  if (open) {
    // Focus can be refused, and then no popup opens, but the event is consumed all the same.
    if (link->Focus()) OpenPopup();
    ClearEvent(event);
  } else if (event.what == evBroadcast) {
    if ((event.message.command == cmReleasedFocus && event.message.infoPtr == link) ||
        event.message.command == cmRecordHistory)
      RecordHistory(link->data);
  }
}

void THistory::Store(TStream& s) const {
  StoreViewFields(s, *this);
  // The line is a sibling, not a part of the icon, so it is stored as a peer reference. Load must
  // read in this same order.
  s.PutPeerRef(link);
  s.Write16(historyId);
}

void THistory::Load(TStream& s) {
  LoadViewFields(s, *this);
  s.GetPeerRef(link);
  historyId = static_cast<uint8_t>(s.Read16());
}

TObject* THistory::Build(TStream& s) {
  // The null link and zero id are placeholders that Load overwrites.
  auto* h = new THistory(TRect(), nullptr, 0);
  h->Load(s);
  return h;
}

}  // namespace velmora
