// The thread window, its rows and keys, and the reply dialog.
#include "reader/mark_menu.h"
#include "reader/thread_window.h"

#include <algorithm>

#include "core/textlines.h"
#include "core/ui/resource.h"
#include "core/ui/runcommand.h"
#include "msgbase/msgbase.h"
#include "reader/goto_msg.h"
#include "reader/load_current_msg.h"
#include "reader/msg_list_view.h"
#include "reader/msg_list_window.h"
#include "reader/reader_window.h"
#include "setup/setup_file.h"
#include "shell/area_context.h"
#include "shell/commands.h"
#include "tv/base/cp866.h"
#include "tv/desktop.h"
#include "tv/dialog.h"
#include "tv/drawbuffer.h"
#include "tv/keys.h"
#include "tv/program.h"

namespace velmora {

namespace {

// Shows a reply tree as a list over the desktop and moves the reader to the chosen row.
// OpenThreadWindow replaces the window held in the context; the ThreadWindow constructor registers
// itself there, builds the rows and hands them to its list view. Enter or a double click goes
// through JumpToFocused, which moves the message base, stores the last read number, loads the
// message and then refreshes the reader and list windows. ChooseReply works without the thread
// window: it runs a modal list of replies and only returns a message number.
constexpr uint16_t kThreadHelpCtx = 1102;
constexpr uint8_t kLangThreadTitle = 183, kLangReplyTitle = 118;
constexpr uint8_t kColorUnread = 190;
constexpr size_t kNameMax = 77;

}  // namespace

ThreadListView::ThreadListView(const TRect& bounds, AreaContext& context, std::vector<ReplyItem> lines)
    : TListViewer(bounds, 1, nullptr, nullptr), Lines(std::move(lines)), Context(context) {
  growMode = gfGrowHiX | gfGrowHiY;
  // The count comes from the member, because the parameter of nearly the same name was emptied by
  // the move.
  SetRange(static_cast<int>(Lines.size()));
}

const TPalette* ThreadListView::GetPalette() const {
  static const TPalette palette(std::string_view("\x06\x07\x08\x0A", 4));
  return &palette;
}

void ThreadListView::Draw() {
  const std::string& mark = GlobalSetup().Interface.MsgMark;
  const bool noMark = mark.empty() || mark[0] == ' ';
  const bool active = (state & sfActive) != 0 && (state & sfSelected) != 0;
  const uint8_t dateSize = GlobalSetup().Record.MsgDateSize;
  for (int y = 0; y < size.y; ++y) {
    TDrawBuffer b;
    const int item = topItem + y;
    // Rows below the last item get a null r but are still written, as blanks, so nothing old stays
    // on the screen.
    const ReplyItem* r = item < static_cast<int>(Lines.size()) ? &Lines[static_cast<size_t>(item)] : nullptr;
    const bool isFocus = r != nullptr && item == focused && active;
    const bool marked = r != nullptr && r->Marked != 0;
    // Focus wins over the mark: 4 is focused and marked, 2 focused, 3 marked, 1 neither.
    uint8_t color = isFocus ? GetColor(marked ? 4 : 2) : marked ? GetColor(3) : GetColor(1);
    const bool plain = !isFocus && !marked;
    // Without a mark character the colour is the only sign of an unread message, so it applies
    // only then, and not over the focus or mark colours.
    if (r != nullptr && plain && noMark && r->Read == 0) color = AppColor(kColorUnread);
    b.MoveChar(0, ' ', color, size.x);
    if (r != nullptr) {
      int x = 1;
      if (!noMark) {
        if (r->Read != 0) b.MoveChar(1, mark[0], color, 1);
        // The mark column is reserved for unread rows too, so that the tree lines of all rows stay
        // aligned.
        x = 2;
      }
      const std::string prefix = r->Text.substr(0, r->PrefixLen);
      const std::string name = r->Text.substr(r->PrefixLen, kNameMax);
      x += b.MoveStr(x, prefix, color);
      // Only the name takes a group colour; the tree prefix keeps the row colour. A group of 0
      // means no colour of its own, and focused or marked rows do not ask for one.
      const uint8_t g = plain ? MsgColorGroupColor(name) : 0;
      b.MoveStr(x, name, g != 0 ? AppColor(g) : color);
      const std::string date = ListDateText(r->Date, dateSize);
      if (!date.empty()) {
        const std::string cell = " " + date + " ";
        // Written last, so the date covers the tail of a long name. With a width of 78 and an
        // 8-character date the cell is 10 wide and starts at column 68.
        b.MoveStr(std::max(0, size.x - static_cast<int>(cell.size())), cell, color);
      }
    }
    WriteLine(0, y, size.x, 1, b);
  }
}

// The walk starts at the stored last read message, not at wherever the base stands, and the new
// last read number is written only after StepToMsg has reached the target. The focused index is
// used unchecked apart from the test for an empty list.
bool ThreadListView::JumpToFocused() {
  if (Lines.empty()) return false;
  MsgBase& base = *Context.Base;
  AreaItem& area = *Context.Area;
  const int32_t target = Lines[static_cast<size_t>(focused)].MsgNum;
  const int32_t lr = base.ReadLastRead(LastReadKey(area.BaseType));
  base.SeekMsg(lr);
  if (!StepToMsg(base, area, target)) return false;
  (void)base.WriteLastRead(target, LastReadKey(area.BaseType));
  base.SeekMsg(target);
  // Must come before the refresh below, which shows what was loaded here.
  LoadCurrentMsg(Context, LoadFlags{.markRead = true});
  // The cast gives null when no such window is open, so the jump also works with only one of the
  // two windows, or neither.
  if (auto* reader = dynamic_cast<ReaderWindow*>(Context.ReaderWin)) {
    reader->ShowLoaded();
    reader->DrawView();
  }
  if (auto* list = dynamic_cast<MsgListWindow*>(Context.MsgListWin)) {
    list->ListView->Refill();
    list->DrawView();
  }
  return true;
}

void ThreadListView::HandleEvent(TEvent& event) {
  const bool enter = event.what == evKeyDown && event.keyDown.keyCode == kbEnter;
  // A double click below the last row is not a jump: with 5 rows and topItem 0, a click at y 7
  // goes on to the base class.
  const bool dbl = event.what == evMouseDown && event.mouse.doubleClick &&
                   MakeLocal(event.mouse.where).y + topItem < static_cast<int>(Lines.size());
  if (enter || dbl) {
    ClearEvent(event);
    if (!JumpToFocused() && TProgram::application != nullptr) TProgram::application->Driver().Beep();
    // Posted after a failed jump as well; the beep is the only difference.
    if (owner != nullptr) PostCommand(owner);
    return;
  }
  if (event.what == evKeyDown && PlainCharKey(event.keyDown.keyCode) == ' ' && !Lines.empty()) {
    ClearEvent(event);
    ReplyItem& r = Lines[static_cast<size_t>(focused)];
    // The area's set holds the real mark; the row keeps a copy of the new state for Draw.
    r.Marked = ToggleMarked(Context.Area->MarkedMsgs, r.MsgNum) ? 1 : 0;
    // Moving on lets repeated blanks mark a run of messages.
    FocusItemNum(focused + 1);
    DrawView();
    return;
  }
  TListViewer::HandleEvent(event);
}

ThreadWindow::ThreadWindow(AreaContext& context, const std::string& title)
    : TWindow(TProgram::deskTop != nullptr ? TProgram::deskTop->GetExtent() : TRect(0, 0, 80, 23), title,
              wnNoNumber),
      Context(context) {
  helpCtx = kThreadHelpCtx;
  context.ThreadWin = this;
  std::vector<ReplyItem> lines = BuildThreadList(context);
  // 0 stands for no current message; when no row matches, the focus stays on the first one.
  const int32_t current = context.Base->MsgFound() ? context.Base->GetMsgNum() : 0;
  int focus = 0;
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].MsgNum == current) focus = static_cast<int>(i);
  // Taken before the rows are moved into the view.
  const int rows = static_cast<int>(lines.size());
  ListView = new ThreadListView(TRect(1, 1, size.x - 1, size.y - 1), context, std::move(lines));
  Insert(ListView);
  const int height = ListView->size.y;
  // Centres the current message, then pulls the top back so the last page is full. With height 20,
  // 50 rows and focus 45, top is 35, leaving 15 rows, so it becomes 30. With 5 rows it turns
  // negative and is raised to 0 below.
  int top = focus - height / 2;
  if (rows - top < height) top = rows - height;
  ListView->focused = focus;
  ListView->topItem = std::max(0, top);
}

ThreadWindow::~ThreadWindow() {
  // The context may already point elsewhere or to nothing, as when OpenThreadWindow replaces this
  // window, and that value must be kept.
  if (Context.ThreadWin == this) Context.ThreadWin = nullptr;
}

const TPalette* ThreadWindow::GetPalette() const {
  static const TPalette palette(std::string_view("\x70\x71\x72\x73\x74\x75\x76\x78\x7E\xC8", 10));
  return &palette;
}

void ThreadWindow::HandleEvent(TEvent& event) {
  // The sender passes a std::string in infoPtr, which is filled in place.
  if (event.what == evCommand && event.message.command == cmGetTitle) {
    *static_cast<std::string*>(event.message.infoPtr) = LangStr(kLangThreadTitle) + " [" + Context.Area->Tag + "]";
    ClearEvent(event);
    return;
  }
  TWindow::HandleEvent(event);
}

// Keeps a reference to the rows, not a copy, so the vector must outlive the box.
ReplyListBox::ReplyListBox(const TRect& bounds, const std::vector<ReplyItem>& rows)
    : TListBox(bounds, 1, nullptr), rows_(rows) {
  SetRange(static_cast<int>(rows_.size()));
}

std::string ReplyListBox::GetText(int item, int maxLen) {
  if (item < 0 || item >= static_cast<int>(rows_.size())) return {};
  const ReplyItem& r = rows_[static_cast<size_t>(item)];
  return (std::string(1, r.MarkChar) + " " + r.Text).substr(0, static_cast<size_t>(std::max(0, maxLen)));
}

void ReplyListBox::HandleEvent(TEvent& event) {
  const bool enter = event.what == evKeyDown && event.keyDown.keyCode == kbEnter;
  const bool dbl = event.what == evMouseDown && event.mouse.doubleClick && MouseInView(event.mouse.where);
  if (dbl) TListBox::HandleEvent(event);  // the click focuses its row first
  // Both tests were made before the base class saw the event, so the choice still ends the dialog
  // if the click was consumed there.
  if ((enter || dbl) && owner != nullptr) {
    ClearEvent(event);
    owner->EndModal(cmOK);
    return;
  }
  TListBox::HandleEvent(event);
}

// The caller owns the returned dialog, and the list goes with it. The 38 by 6 list leaves a
// one-cell frame inside the 40 by 8 dialog.
TDialog* ReplyDialog(const std::vector<ReplyItem>& rows, ReplyListBox** box) {
  auto* d = new TDialog(TRect(20, 6, 60, 14), LangStr(kLangReplyTitle));
  d->options |= ofCentered;
  auto* list = new ReplyListBox(TRect(1, 1, 39, 7), rows);
  d->Insert(list);
  if (box != nullptr) *box = list;
  return d;
}

int32_t ChooseReply(MsgBase& base) {
  const std::vector<ReplyItem> rows = BuildReplyList(base);
  if (rows.empty()) return 0;
  if (rows.size() == 1) return rows[0].MsgNum;
  if (TProgram::deskTop == nullptr) return 0;
  ReplyListBox* box = nullptr;
  // Declared after rows, so the dialog and its box are destroyed before the vector they refer to.
  std::unique_ptr<TDialog> d(ReplyDialog(rows, &box));
  if (TProgram::deskTop->ExecView(d.get()) != cmOK) return 0;
  // The box belongs to the dialog, which is still alive here after the modal run.
  const int at = box->Focused();
  return at >= 0 && at < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(at)].MsgNum : 0;
}

void OpenThreadWindow(AreaContext& ctx) {
  if (ctx.Area->Total <= 0 || TProgram::deskTop == nullptr) return;
  if (ctx.ThreadWin != nullptr) {
    TView* old = ctx.ThreadWin;
    // Cleared before the delete, so the context does not hold a pointer to a window being
    // destroyed.
    ctx.ThreadWin = nullptr;
    delete old;
  }
  TProgram::deskTop->Insert(new ThreadWindow(ctx, ctx.Area->Tag));
}

}  // namespace velmora
