// The message list's page of rows: filling, moves, marks and drawing.
#include "reader/msg_list_view.h"

#include <algorithm>

#include "core/mask.h"
#include "core/strutil.h"
#include "core/textlines.h"
#include "core/ui/runcommand.h"
#include "msgbase/msgbase.h"
#include "msgbase/vieworder.h"
#include "reader/address_pick.h"
#include "reader/goto_msg.h"
#include "reader/load_current_msg.h"
#include "reader/mark_menu.h"
#include "reader/msg_header_view.h"
#include "reader/msg_list_window.h"
#include "reader/reader_window.h"
#include "reader/text_out_commands.h"
#include "reader/thread_tree.h"
#include "reader/thread_window.h"
#include "setup/setup_file.h"
#include "shell/area_context.h"
#include "shell/commands.h"
#include "tv/base/cp866.h"
#include "tv/drawbuffer.h"
#include "tv/keys.h"
#include "tv/program.h"

namespace velmora {

namespace {

// Application colours of the rows.
constexpr uint8_t kColorUnread = 190, kColorUnsent = 193, kColorBookmark = 126, kColorGroupFirst = 121;
// Colour-group slots 6 to 10 are the message list's groups 1 to 5.
constexpr size_t kMsgColorSlotFirst = 6;
constexpr int kMsgColorGroups = 5;
constexpr char kBookmarkChar = '\x10';
constexpr uint16_t kbCtrlB = 0x3002, kbCtrlS = 0x1F13;
// The month abbreviations of the date column (CP866).
constexpr const char* kMonthNames[12] = {
    "\x9F\xAD\xA2", "\x94\xA5\xA2", "\x8C\xA0\xE0", "\x80\xAF\xE0", "\x8C\xA0\xA9", "\x88\xEE\xAD",
    "\x88\xEE\xAB", "\x80\xA2\xA3", "\x91\xA5\xAD", "\x8E\xAA\xE2", "\x8D\xAE\xEF", "\x84\xA5\xAA"};

// The search reports whether num is in the area's mark list; the position it also fills in is not
// needed here.
bool IsMarked(const AreaContext& ctx, int32_t num) {
  int32_t at = 0;
  return ctx.Area->MarkedMsgs.SearchLong(num, at);
}

// A mark setting that is empty or starts with a blank leaves no column for a read mark. Draw then
// starts the sender one cell earlier and shows unread rows by colour. Draw reads MsgMark[0] only
// when this is false, so the string has a first character there.
bool NoMarkColumn() {
  const std::string& m = GlobalSetup().Interface.MsgMark;
  return m.empty() || m[0] == ' ';
}

}  // namespace

// Matching runs on an upper-cased copy of the whole text. An empty slot is passed over, so it
// cannot colour rows: if slot 6 is empty and slot 8 is the first to match, g is 2 and the colour
// is 123.
uint8_t MsgColorGroupColor(const std::string& text) {
  const std::string up = UpStr(text);
  for (int g = 0; g < kMsgColorGroups; ++g) {
    const std::string& masks = GlobalSetup().ColorGroupSlots[kMsgColorSlotFirst + static_cast<size_t>(g)];
    if (!masks.empty() && MatchMaskList(masks, up)) return static_cast<uint8_t>(kColorGroupFirst + g);
  }
  return 0;
}

// The fields are cut by position, month first: "03-07-98" gives "07.03" for size 5 and "07.03.98"
// for size 8. Fewer than 8 characters give an empty string, which also keeps the substr calls in
// range.
std::string ListDateText(const std::string& date, uint8_t dateSize) {
  if (date.size() < 8 || dateSize == 0) return {};
  const std::string mm = date.substr(0, 2), dd = date.substr(3, 2), yy = date.substr(6, 2);
  const int month = StrToNum(mm);
  // A month outside 1 to 12 keeps its two characters, because it would index past the name table.
  const std::string name = month >= 1 && month <= 12 ? kMonthNames[month - 1] : mm;
  switch (dateSize) {
    case 5: return dd + "." + mm;
    case 6:
    case 7: return dd + " " + name;
    case 8: return dd + "." + mm + "." + yy;
    case 9: return dd + " " + name + " " + yy;
    default: return {};
  }
}

// Base is borrowed from the context, which has to outlive the view. Refill can run here because
// TView has already set size from the bounds.
MsgListView::MsgListView(const TRect& bounds, AreaContext& context)
    : TView(bounds), Base(context.Base.get()), Context(context) {
  // With ofFirstClick the click that selects the view also reaches it, so one click both activates
  // the list and moves the focus.
  options |= ofSelectable | ofFirstClick;
  eventMask |= evBroadcast;
  growMode = gfGrowHiX | gfGrowHiY;
  CurNum = Base->ReadLastRead(LastReadKey(context.Area->BaseType));
  Refill();
}

const TPalette* MsgListView::GetPalette() const {
  static const TPalette palette(std::string_view("\x06\x07\x08\x0F", 4));
  return &palette;
}

// A reader whose header panel is in a state other than 0 blocks mouse and keys here, but not
// commands. Without a reader the cast gives null and the list is usable.
bool MsgListView::Usable() const {
  auto* reader = dynamic_cast<ReaderWindow*>(Context.ReaderWin);
  return reader == nullptr || reader->HeaderPanel->State == 0;
}

// Reads the message the base stands on, so callers seek first and check MsgFound. The mark comes
// from the area's list by message number, not from the header.
MsgListRow MsgListView::ReadRow() {
  MsgBase& b = *Base;
  b.ReadHeader(true);
  MsgListRow r;
  r.MsgNum = b.GetMsgNum();
  r.FromName = b.GetFrom();
  r.ToName = b.GetTo();
  r.Subject = b.GetSubj();
  r.Read = b.IsRead() ? 1 : 0;
  const uint8_t kind = Context.Area->Kind;
  r.Unsent = b.IsLocal() && (kind == kKindEcho || kind == kKindNetmail) && !b.IsSent() ? 1 : 0;
  r.Marked = IsMarked(Context, r.MsgNum) ? 1 : 0;
  r.Date = b.GetDate();
  return r;
}

// Stops when the view is full or the messages run out, so Rows may be shorter than size.y. Focused
// is pulled into the rows, and the base goes back to CurNum because the walk has moved it.
void MsgListView::LoadPage() {
  Rows.clear();
  for (Base->SeekMsg(TopNum); Base->MsgFound() && static_cast<int>(Rows.size()) < size.y; Base->SeekNext())
    Rows.push_back(ReadRow());
  Focused = Rows.empty() ? 0 : std::clamp(Focused, 0, static_cast<int>(Rows.size()) - 1);
  Base->SeekMsg(CurNum);
}

void MsgListView::PlaceFocus(int32_t num, int focus) {
  const int height = std::max(1, size.y);
  Base->SeekMsg(num);
  // A message that is no longer there is replaced by the end of the area, with one step back if
  // that seek finds nothing.
  if (!Base->MsgFound()) {
    Base->SeekMsg(-2);
    if (!Base->MsgFound()) Base->SeekPrev();
  }
  // With no message at all the page is emptied, so the other methods have to check Rows before
  // they index it.
  if (!Base->MsgFound()) {
    Rows.clear();
    Focused = 0;
    TopNum = 1;
    return;
  }
  CurNum = Base->GetMsgNum();
  // Counts the messages that follow, up to one page, to see whether the rows below the focus can
  // be filled.
  int after = 0;
  for (Base->SeekNext(); Base->MsgFound() && after < height; Base->SeekNext()) ++after;
  focus = std::clamp(focus, 0, height - 1);
  // Moves the focus down so that the page ends at the last message. With height 20, focus 10 and 3
  // messages after, 3 is less than 9, so focus becomes 16: 16 rows before, the focused one and 3
  // after.
  if (after < height - 1 - focus) focus = height - 1 - after;
  Base->SeekMsg(CurNum);
  int before = 0;
  int32_t top = CurNum;
  // Walks back to find the top row. If the area starts sooner, before holds the steps really made:
  // with 2 earlier messages the focus lands on row 2.
  for (; before < focus; ++before) {
    Base->SeekPrev();
    if (!Base->MsgFound()) break;
    top = Base->GetMsgNum();
  }
  Focused = before;
  TopNum = std::max(1, top);
  // LoadPage reads TopNum, CurNum and Focused, so they have to be set by now.
  LoadPage();
  HighNum = Base->GetHighMsgNum();
}

// Lastread decides the place, so a caller that wants another message in the centre has to write it
// first. CheckOrdinals may start a Recount, which comes back here; the stamp kept there ends that
// loop.
void MsgListView::Refill() {
  CurNum = Base->ReadLastRead(LastReadKey(Context.Area->BaseType));
  PlaceFocus(CurNum, size.y / 2);
  CheckOrdinals();
}

void MsgListView::CheckOrdinals() {
  AreaItem& area = *Context.Area;
  if (Rows.empty()) return;
  // Total less UnreadCount is the ordinal of the focused message. With Total 100, UnreadCount 40,
  // Focused 10 and 20 rows, the page runs from 50 to 69, which fits and needs no recount.
  const int32_t shown = area.Total - area.UnreadCount;
  const int32_t first = shown - Focused, last = shown + static_cast<int32_t>(Rows.size()) - 1 - Focused;
  if (first >= 1 && last <= area.Total) return;
  const int64_t stamp = (int64_t{area.Total} << 32) ^ (int64_t{area.UnreadCount} << 16) ^ Base->GetHighMsgNum();
  if (stamp == recountStamp_) return;
  // The stamp is stored before Recount, since Recount leads back here through Refill. Once a
  // recount leaves the counters unchanged, the equal stamp stops the recursion even if the page
  // still does not fit.
  recountStamp_ = stamp;
  Recount();
}

// CurNum has to be final before this call. The owner casts let the view work in a window of
// another type, where the indicator and header steps are skipped.
void MsgListView::FocusChanged() {
  if (auto* w = dynamic_cast<MsgListWindow*>(owner); w != nullptr && w->Indicator != nullptr)
    w->Indicator->DrawView();
  // CurNum 0 means that no message is current, and the stored lastread is then left alone.
  if (CurNum != 0) (void)Base->WriteLastRead(CurNum, LastReadKey(Context.Area->BaseType));
  Base->SeekMsg(CurNum);
  LoadCurrentMsg(Context, LoadFlags{});
  if (auto* reader = dynamic_cast<ReaderWindow*>(Context.ReaderWin)) {
    reader->ShowLoaded();
    reader->DrawView();
  }
  if (auto* w = dynamic_cast<MsgListWindow*>(owner); w != nullptr && w->HeaderPanel != nullptr) {
    w->HeaderPanel->Update();
    w->HeaderPanel->ShowHeader();
  }
}

// The rows decide here: CurNum and TopNum are taken from them, so a move has to leave just Rows,
// Focused and UnreadCount right. BackwardFlag stays up through FocusChanged. CheckOrdinals must
// follow FocusChanged, because a recount centres on lastread and would jump back to the old
// message if that were not yet written.
void MsgListView::MoveTail() {
  if (!Rows.empty()) {
    Focused = std::clamp(Focused, 0, static_cast<int>(Rows.size()) - 1);
    CurNum = Rows[static_cast<size_t>(Focused)].MsgNum;
    TopNum = Rows.front().MsgNum;
  }
  FocusChanged();
  BackwardFlag = 0;
  CheckOrdinals();
  DrawView();
}

// Moves the focus without redrawing or writing lastread; MoveTail has to follow. At the last
// message it returns before the counter changes.
void MsgListView::MoveDown() {
  Base->SeekMsg(CurNum);
  Base->SeekNext();
  if (!Base->MsgFound()) {
    Base->SeekMsg(CurNum);
    return;
  }
  const int32_t num = Base->GetMsgNum();
  --Context.Area->UnreadCount;
  const size_t next = static_cast<size_t>(Focused) + 1;
  // The next row is used only if it holds the message the base found; otherwise the page no longer
  // matches the base and is built again below.
  if (next < Rows.size() && Rows[next].MsgNum == num) {
    ++Focused;
  } else if (next == Rows.size() && static_cast<int>(Rows.size()) == size.y) {
    Rows.erase(Rows.begin());
    // The base still stands on the new message, so the row can be read without a seek. Dropping
    // the first row has made space for it.
    Rows.push_back(ReadRow());
    Focused = static_cast<int>(Rows.size()) - 1;
  } else {
    PlaceFocus(num, Focused + 1);
  }
}

// The mirror of MoveDown: one more message follows the focus, so UnreadCount grows. At the first
// message the flag is taken back and nothing moves.
void MsgListView::MoveUp() {
  BackwardFlag = 1;
  Base->SeekMsg(CurNum);
  Base->SeekPrev();
  if (!Base->MsgFound()) {
    Base->SeekMsg(CurNum);
    BackwardFlag = 0;
    return;
  }
  const int32_t num = Base->GetMsgNum();
  ++Context.Area->UnreadCount;
  if (Focused > 0 && Rows[static_cast<size_t>(Focused) - 1].MsgNum == num) {
    --Focused;
  } else if (Focused == 0) {
    // A full page gives up its last row; a shorter one has space for the new row and keeps it.
    if (static_cast<int>(Rows.size()) >= size.y) Rows.pop_back();
    Rows.insert(Rows.begin(), ReadRow());
  } else {
    PlaceFocus(num, Focused - 1);
  }
}

// Appends Focused + 1 rows and focuses the last, so a full page advances by its own height. With
// 20 rows and Focused 4, 5 rows are added and the first 5 dropped; the focus passes 15 old rows
// and 5 new ones, 20 messages.
void MsgListView::PageDown() {
  if (Rows.empty()) return;
  const int oldFocused = Focused;
  const int oldCount = static_cast<int>(Rows.size());
  Base->SeekMsg(Rows.back().MsgNum);
  int appended = 0;
  bool ranOut = false;
  for (; appended < oldFocused + 1; ++appended) {
    Base->SeekNext();
    if (!Base->MsgFound()) {
      ranOut = true;
      break;
    }
    Rows.push_back(ReadRow());
  }
  while (static_cast<int>(Rows.size()) > size.y) Rows.erase(Rows.begin());
  AreaItem& area = *Context.Area;
  // When the messages ran out or the page is not full, the last row is the last message and none
  // follow it. This also corrects a counter that had drifted.
  if (ranOut || static_cast<int>(Rows.size()) < size.y) {
    area.UnreadCount = 0;
  } else {
    area.UnreadCount = std::max(0, area.UnreadCount - ((oldCount - 1 - oldFocused) + appended));
  }
  Focused = static_cast<int>(Rows.size()) - 1;
}

// Inserts size.y - Focused rows and focuses the first. With 20 rows and Focused 4 that is 16 new
// rows plus the 4 above the focus, 20 messages. If just 3 earlier messages exist, UnreadCount
// grows by 3 + 4.
void MsgListView::PageUp() {
  if (Rows.empty()) return;
  BackwardFlag = 1;
  AreaItem& area = *Context.Area;
  const int oldFocused = Focused;
  Base->SeekMsg(Rows.front().MsgNum);
  int inserted = 0;
  for (; inserted < size.y - oldFocused; ++inserted) {
    Base->SeekPrev();
    if (!Base->MsgFound()) break;
    Rows.insert(Rows.begin(), ReadRow());
  }
  while (static_cast<int>(Rows.size()) > size.y) Rows.pop_back();
  area.UnreadCount += inserted + oldFocused;
  Focused = 0;
}

// In an empty area the seek finds nothing and the list stays as it is. Otherwise the messages
// after the first number Total - 1.
void MsgListView::MoveHome() {
  Base->SeekMsg(-1);
  if (!Base->MsgFound()) return;
  TopNum = CurNum = Base->GetMsgNum();
  Context.Area->UnreadCount = std::max(0, Context.Area->Total - 1);
  Focused = 0;
  LoadPage();
}

// Asks for the bottom row, so the page fills upwards from the last message.
void MsgListView::MoveEnd() {
  Base->SeekMsg(-2);
  if (!Base->MsgFound()) Base->SeekPrev();
  if (!Base->MsgFound()) return;
  Context.Area->UnreadCount = 0;
  PlaceFocus(Base->GetMsgNum(), size.y - 1);
}

// The focus moves inside the page only if the row at that distance really holds the target: from
// row 5, steps -3 checks row 2. Otherwise the page is rebuilt with the target at the top after a
// backward jump and at the bottom after a forward one. The 64-bit sum cannot overflow.
void MsgListView::PlaceAfterJump(int32_t target, int32_t steps) {
  const int64_t at = int64_t{Focused} + steps;
  if (at >= 0 && at < static_cast<int64_t>(Rows.size()) && Rows[static_cast<size_t>(at)].MsgNum == target) {
    Focused = static_cast<int>(at);
    return;
  }
  PlaceFocus(target, steps < 0 ? 0 : size.y - 1);
}

// Steps are counted from where the base stands, so it is first put on CurNum. No result means that
// nothing moves. UnreadCount is not changed here; the area is handed to StepToMsg.
void MsgListView::JumpTo(int32_t target) {
  Base->SeekMsg(CurNum);
  const std::optional<int32_t> steps = StepToMsg(*Base, *Context.Area, target);
  if (!steps) return;
  if (*steps < 0) BackwardFlag = 1;
  CurNum = target;
  PlaceAfterJump(target, *steps);
}

// A reply number of 0 means no parent, and the focus stays.
void MsgListView::GoParent() {
  Base->SeekMsg(CurNum);
  if (!Base->MsgFound()) return;
  Base->ReadHeader(true);
  const int32_t target = Base->GetReplyTo();
  if (target != 0) JumpTo(target);
}

void MsgListView::GoReply() {
  Base->SeekMsg(CurNum);
  if (!Base->MsgFound()) return;
  const int32_t target = ChooseReply(*Base);
  if (target != 0) JumpTo(target);
}

// The row takes the new state from the list, and the loaded header follows if it is the same
// message. Drawing is left to the caller.
void MsgListView::ToggleFocusedMark() {
  if (Rows.empty()) return;
  MsgListRow& r = Rows[static_cast<size_t>(Focused)];
  r.Marked = ToggleMarked(Context.Area->MarkedMsgs, r.MsgNum) ? 1 : 0;
  if (r.MsgNum == CurNum) Context.Header.Marked = r.Marked;
}

void MsgListView::OpenReader() {
  if (Rows.empty()) return;
  const int32_t num = Rows[static_cast<size_t>(Focused)].MsgNum;
  (void)Base->WriteLastRead(num, LastReadKey(Context.Area->BaseType));
  Base->SeekMsg(num);
  AreaContext& ctx = Context;
  const bool keepList = (GlobalSetup().Interface.MsgOptions & kMsgOptionsReturnToList) != 0;
  // The reader comes first, so that the context lives on when the list goes.
  ReaderWindow* reader = EnsureReader(ctx, false);
  if (reader == nullptr) return;
  LoadCurrentMsg(ctx, LoadFlags{.markRead = true, .sound = true});
  // The row was read before the message was opened, so its read state is updated by hand.
  Rows[static_cast<size_t>(Focused)].Read = 1;
  reader->ShowLoaded();
  reader->Select();
  reader->DrawView();
  if (!keepList) {
    // The request goes through PostCommand instead of a delete here: this view belongs to that
    // window and its method is still running.
    if (auto* w = dynamic_cast<MsgListWindow*>(owner)) PostCommand(w);
  }
}

// Counts again from the reopened base, then centres the page on lastread. The counters have to be
// set before Refill, whose ordinal check reads them.
void MsgListView::Recount() {
  AreaItem& area = *Context.Area;
  (void)Base->Close();
  (void)Base->Open();
  area.Total = std::max(0, Base->GetMsgCount(true));
  int32_t lr = Base->ReadLastRead(LastReadKey(area.BaseType));
  lr = std::min(lr, Base->GetHighMsgNum());
  // At least one message counts as reached, so the focused ordinal never falls below 1: with Total
  // 10 and 10 counted unread, 9 is stored and the ordinal is 1. An empty area gets 0.
  area.UnreadCount = area.Total == 0 ? 0 : std::min(Base->CountUnread(lr, nullptr), area.Total - 1);
  Base->SeekMsg(lr);
  Refill();
  DrawView();
}

void MsgListView::GotoPosition(int32_t n) {
  GotoMsg(Context, n);
  if (!Base->MsgFound()) return;
  CurNum = Base->GetMsgNum();
  (void)Base->WriteLastRead(CurNum, LastReadKey(Context.Area->BaseType));
  if (auto* reader = dynamic_cast<ReaderWindow*>(Context.ReaderWin)) {
    LoadCurrentMsg(Context, LoadFlags{.sound = true});
    reader->ShowLoaded();
    reader->DrawView();
  }
  Refill();
  FocusChanged();
  DrawView();
}

void MsgListView::Draw() {
  const AreaItem& area = *Context.Area;
  const SetupRecord& setup = GlobalSetup().Record;
  const bool noMark = NoMarkColumn();
  // The focus bar shows only while the view is both active and selected; otherwise the focused row
  // looks like the others.
  const bool active = (state & sfActive) != 0 && (state & sfSelected) != 0;
  const int32_t shown = area.Total - area.UnreadCount;
  for (int y = 0; y < size.y; ++y) {
    TDrawBuffer b;
    const MsgListRow* r = y < static_cast<int>(Rows.size()) ? &Rows[static_cast<size_t>(y)] : nullptr;
    const bool focused = r != nullptr && y == Focused && active;
    const bool marked = r != nullptr && r->Marked != 0;
    uint8_t color = focused ? GetColor(marked ? 4 : 2) : marked ? GetColor(3) : GetColor(1);
    const bool plain = !focused && !marked;
    if (r != nullptr && plain && noMark && r->Read == 0) color = AppColor(kColorUnread);
    // Set after the unread colour, so a row that is both unread and unsent gets the unsent one.
    // Focused and marked rows keep their palette colour.
    if (r != nullptr && plain && r->Unsent != 0) color = AppColor(kColorUnsent);
    b.MoveChar(0, ' ', color, size.x);
    if (r != nullptr) {
      // The rows count outwards from the focused ordinal: with shown 60 and Focused 10, row 12 is
      // 62. The clamp keeps the number within 1 to Total while the counters are out of step.
      const int32_t ordinal = std::clamp(y - Focused + shown, 1, std::max(1, area.Total));
      b.MoveStr(1, PadLeftSpaces(IntToStr(ordinal), 5), color);
      const uint8_t markColor = plain ? AppColor(kColorBookmark) : color;
      if (Context.Bookmark == static_cast<uint32_t>(ordinal)) b.MoveChar(6, kBookmarkChar, markColor, 1);
      // The groups are matched against the full text, not the part that fits, and colour plain
      // rows only.
      auto text = [&](int x, const std::string& s, size_t width) {
        const uint8_t g = plain ? MsgColorGroupColor(s) : 0;
        b.MoveStr(x, s.substr(0, width), g != 0 ? AppColor(g) : color);
      };
      // Both layouts end the sender at column 26: 8 + 19 and 9 + 18 both give 27 as the next free
      // column.
      if (noMark) {
        text(8, r->FromName, 19);
      } else {
        if (r->Read != 0) b.MoveChar(7, GlobalSetup().Interface.MsgMark[0], markColor, 1);
        text(9, r->FromName, 18);
      }
      if (ShowTo == 0) {
        text(28, r->Subject, 83);
      } else {
        text(28, r->ToName, 19);
        text(48, r->Subject, 83);
        const std::string date = ListDateText(r->Date, setup.MsgDateSize);
        if (!date.empty()) {
          const std::string cell = " " + date + " ";
          // Drawn last, so the date covers the end of a long subject. It ends at column 79 or the
          // view's edge, whichever comes first: in a view 78 wide, "07.03.98" with its blanks
          // takes 10 cells from column 68.
          b.MoveStr(std::max(0, std::min(79, size.x) - static_cast<int>(cell.size())), cell, color);
        }
      }
    }
    WriteLine(0, y, size.x, 1, b);
  }
}

// The row colours depend on the active and selected states, so a change of either needs a redraw.
void MsgListView::SetState(uint16_t aState, bool enable) {
  TView::SetState(aState, enable);
  if ((aState & (sfVisible | sfActive | sfSelected)) != 0) DrawView();
}

void MsgListView::ChangeBounds(const TRect& bounds) {
  // The new size has to be in place first, because the steps below fit the rows to it.
  SetBounds(bounds);
  if (Rows.empty()) return DrawView();
  if (Focused >= size.y) {
    // Rows go from the top first, so that the cut at the bottom cannot remove the focused one.
    // With Focused 15 and a new height of 10, 6 rows are dropped and the focus becomes row 9.
    const int drop = Focused - std::max(0, size.y - 1);
    Rows.erase(Rows.begin(), Rows.begin() + drop);
    Focused -= drop;
  }
  if (static_cast<int>(Rows.size()) > size.y) Rows.resize(static_cast<size_t>(std::max(0, size.y)));
  if (!Rows.empty()) {
    Base->SeekMsg(Rows.back().MsgNum);
    // A taller view is filled at the bottom only; the top row stays where it is.
    for (Base->SeekNext(); Base->MsgFound() && static_cast<int>(Rows.size()) < size.y; Base->SeekNext())
      Rows.push_back(ReadRow());
    TopNum = Rows.front().MsgNum;
    CurNum = Rows[static_cast<size_t>(Focused)].MsgNum;
  }
  Base->SeekMsg(CurNum);
  DrawView();
}

void MsgListView::HandleMouse(TEvent& event) {
  if ((event.mouse.buttons & mbRightButton) != 0) {
    ClearEvent(event);
    if (auto* w = dynamic_cast<MsgListWindow*>(owner)) PostCommand(w);
    return;
  }
  // The position is read before ClearEvent, and a click below the last row is still consumed.
  const TPoint p = MakeLocal(event.mouse.where);
  ClearEvent(event);
  if (p.y < 0 || p.y >= static_cast<int>(Rows.size())) return;
  if (p.y == Focused && event.mouse.doubleClick) return OpenReader();
  // The difference is taken before Focused changes. A click on row 12 with the focus on row 10
  // adds -2, as two fewer messages follow.
  Context.Area->UnreadCount += Focused - p.y;
  Focused = p.y;
  MoveTail();
}

bool MsgListView::HandleCommand(TEvent& event) {
  const uint16_t c = event.message.command;
  switch (c) {
    case cmNewMsg:
    case cmEditMsg:
    case 172:
    case 173:
    case 174:
    case 175:
    case 176:
    case cmStartSearch:
      // An open editor is brought to the front and the command is dropped. Otherwise the reader is
      // opened if needed and gets the same command.
      if (Context.EditorWin != nullptr) {
        Context.EditorWin->Select();
      } else if (ReaderWindow* r = EnsureReader(Context, false)) {
        r->Select();
        message(r, evCommand, c, nullptr);
      }
      break;
    case cmThreadTree:
      if (Context.Area->Total > 0) OpenThreadWindow(Context);
      break;
    case cmRecountAreas: Recount(); break;
    case cmGotoMsg: GotoPosition(0); break;
    case cmExportText:
      if (Context.Area->Total > 0) {
        ExportMsgsAsText(Context);
        Refill();
        DrawView();
      }
      break;
    case cmNodelistBrowse: (void)BrowseNodelist(Context.Header.ToName, nullptr); break;
    default: return false;
  }
  ClearEvent(event);
  return true;
}

void MsgListView::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  // Ins becomes a command before the command test, so it works in an empty list too, where
  // HandleKey is not reached.
  if (event.what == evKeyDown && event.keyDown.keyCode == kbIns) {
    TEvent e = TEvent::Command(evCommand, cmNewMsg);
    event = e;
  }
  if (event.what == evCommand && HandleCommand(event)) return;
  if (event.what == evMouseDown && Usable()) return HandleMouse(event);
  if (event.what == evKeyDown && Usable() && !Rows.empty() && HandleKey(PlainCharKey(event.keyDown.keyCode))) ClearEvent(event);
}

bool MsgListView::HandleKey(uint16_t key) {
  AreaItem& area = *Context.Area;
  if (key == GetAltCode('E')) {
    // Sent back to this view, so it takes the same path through HandleCommand as the menu command.
    message(this, evCommand, cmNewMsg, nullptr);
    return true;
  }
  if (key == GetAltCode('S') || key == 's' || key == 'S' || key == kbGrayPlus) {
    if (Context.Header.AreaTotal > 0 && owner != nullptr) MarkMenu(Context, *owner);
    return true;
  }
  switch (key) {
    case kbCtrlS:
      // The subject order is not built over an order already active. The base is put on CurNum
      // before and after, so the same message stays in focus while its neighbours change.
      if (area.UnreadCount > 0 && !Base->ViewOrderActive) {
        Base->SeekMsg(CurNum);
        (void)BuildSubjectOrder(*Base);
        Base->SeekMsg(CurNum);
        if (Base->MsgFound()) CurNum = Base->GetMsgNum();
        PlaceFocus(CurNum, size.y / 2);
        FocusChanged();
        DrawView();
      }
      return true;
    case kbTab:
      // The bookmark is an ordinal, not a message number, which is why Draw compares it with the
      // ordinals.
      Context.Bookmark = static_cast<uint32_t>(area.Total - area.UnreadCount);
      DrawView();
      return true;
    case kbShiftTab: {
      // The present position is taken before the jump changes the counters. Storing it afterwards
      // makes the key swap between two places.
      const auto p = static_cast<uint32_t>(area.Total - area.UnreadCount);
      GotoPosition(static_cast<int32_t>(Context.Bookmark));
      Context.Bookmark = p;
      return true;
    }
    case kbDel:
    case 'd':
      if (ReaderWindow* r = EnsureReader(Context, true)) {
        r->Select();
        TEvent e;
        e.what = evKeyDown;
        e.keyDown.keyCode = kbDel;
        r->HandleEvent(e);
      }
      return true;
    case kbCtrlB:
      ShowTo = ShowTo != 0 ? 0 : 1;
      DrawView();
      return true;
    // The mark is set before the move, so repeated blanks mark successive messages. At the last
    // one the focus stays and the next blank clears its mark.
    case ' ':
      ToggleFocusedMark();
      DrawView();
      MoveDown();
      MoveTail();
      return true;
    case kbUp: MoveUp(); break;
    case kbDown: MoveDown(); break;
    case kbPgUp: PageUp(); break;
    case kbPgDn: PageDown(); break;
    case kbHome: MoveHome(); break;
    case kbEnd: MoveEnd(); break;
    case kbCtrlLeft: GoParent(); break;
    case kbCtrlRight: GoReply(); break;
    case kbEnter:
    case kbRight:
    case kbF9: OpenReader(); return true;
    default: return false;
  }
  // The moves that break out of the switch end here, even those that found nowhere to go.
  MoveTail();
  return true;
}

MsgListIndicator::MsgListIndicator(const TRect& bounds, AreaContext& context) : TView(bounds), Context(context) {
  growMode = gfGrowAll;
}

// The text is right-aligned over a piece of frame line: "[60/100]" in 13 cells starts at 5. If it
// is too long, its end is cut.
void MsgListIndicator::Draw() {
  const AreaItem& area = *Context.Area;
  const bool dragging = owner != nullptr && (owner->state & sfDragging) != 0;
  const uint8_t color = GetColor(dragging ? 3 : 2);
  std::string text(1, '[');
  text += IntToStr(area.Total - area.UnreadCount);
  text += '/';
  text += IntToStr(area.Total);
  text += ']';
  TDrawBuffer b;
  b.MoveChar(0, dragging ? '\xC4' : '\xCD', color, size.x);
  const int x = std::max(0, size.x - static_cast<int>(text.size()));
  b.MoveStr(x, text.substr(0, static_cast<size_t>(size.x)), color);
  WriteLine(0, 0, size.x, 1, b);
}

void MsgListIndicator::SetState(uint16_t aState, bool enable) {
  TView::SetState(aState, enable);
  if ((aState & sfDragging) != 0) DrawView();
}

}  // namespace velmora
