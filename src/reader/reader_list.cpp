// The reader's commands that reach past one message: moves handed to the message list
// when it is open, going to a reply or to the parent, going to a position, the subject
// order, the list and thread windows, the search and its highlight, the marking menu,
// and the return to the list when the reader closes.
#include <algorithm>

#include "core/textlines.h"
#include "core/ui/resource.h"
#include "msgbase/msgbase.h"
#include "msgbase/vieworder.h"
#include "reader/goto_msg.h"
#include "reader/load_current_msg.h"
#include "reader/mark_menu.h"
#include "reader/msg_header_view.h"
#include "reader/msg_list_window.h"
#include "reader/msg_text_view.h"
#include "reader/reader_window.h"
#include "reader/search_msgs.h"
#include "reader/thread_window.h"
#include "setup/setup_file.h"
#include "shell/area_context.h"
#include "shell/commands.h"
#include "shell/shell_state.h"
#include "tv/keys.h"
#include "tv/msgbox.h"
#include "tv/program.h"

namespace velmora {

namespace {

constexpr uint8_t kLangNotFound = 85;

// Null when no list is open, which the callers take as "nothing to update".
MsgListWindow* ListOf(AreaContext& ctx) { return dynamic_cast<MsgListWindow*>(ctx.MsgListWin); }

// The key the list takes for a move of the reader; 0 for keys it does not take.
uint16_t ListKeyFor(uint16_t key) {
  switch (key) {
    case kbLeft: return kbUp;
    case kbRight: return kbDown;
    case kbCtrlHome: return kbHome;
    case kbCtrlEnd: return kbEnd;
    case kbCtrlLeft: return kbCtrlLeft;
    case kbCtrlRight: return kbCtrlRight;
    default: return 0;
  }
}

}  // namespace

// Replays the reader's key on the open list as the matching list key, then loads and shows the
// context's current message. False means the list did not take the key and the caller must deal
// with it.
bool ReaderWindow::MoveThroughList(uint16_t key) {
  MsgListWindow* list = ListOf(Context);
  const uint16_t listKey = ListKeyFor(key);
  if (list == nullptr || listKey == 0 || list->ListView->Rows.empty()) return false;
  if (key == kbRight && Context.Area->UnreadCount == 0) return false;  // the end of the area
  TEvent e;
  e.what = evKeyDown;
  e.keyDown.keyCode = listKey;
  list->ListView->HandleEvent(e);
  MoveTail();
  MsgListView& view = *list->ListView;
  // The message has just been loaded with markRead, so its row is updated by hand instead of
  // refilling the list. Rows is tested again because Focused must not index an empty list.
  if (!view.Rows.empty()) view.Rows[static_cast<size_t>(view.Focused)].Read = 1;
  view.DrawView();
  return true;
}

// A target of 0 means there is no message to go to. In that case, or when StepToMsg fails, nothing
// is reloaded and the shown message stays.
void ReaderWindow::GoLinked(bool reply) {
  if (Context.Area->Total <= 0 || !Base->MsgFound()) return;
  int32_t target = 0;
  if (reply) {
    target = ChooseReply(*Base);
  } else {
    Base->ReadHeader(true);
    target = Base->GetReplyTo();
  }
  if (target == 0) return;
  if (!StepToMsg(*Base, *Context.Area, target)) return;
  MoveTail();
}

void ReaderWindow::GotoAsked() {
  GotoMsg(Context, 0);
  MoveTail();
  // A jump is not replayed on the list as single moves are, so its rows are built anew.
  if (MsgListWindow* list = ListOf(Context)) {
    WriteLastRead();
    list->ListView->Refill();
    list->DrawView();
  }
}

// Does nothing on the last message or when an order is already active. The current number is kept
// so that the base can return to the shown message after the build; UnreadCount is not changed
// here.
void ReaderWindow::SubjectOrder() {
  if (Context.Area->UnreadCount <= 0 || Base->ViewOrderActive) return;
  const int32_t cur = Base->GetMsgNum();
  (void)BuildSubjectOrder(*Base);
  Base->SeekMsg(cur);
  LoadCurrentMsg(Context, LoadFlags{.markRead = true});
  ShowLoaded();
  DrawView();
  if (MsgListWindow* list = ListOf(Context)) {
    list->ListView->Refill();
    list->DrawView();
  }
}

// The flag searchAskFirst_ is set here and read again after the call: still set without a find
// means cancelled, clear means that the search ran and found nothing. After a cancelled search a
// repeat therefore asks again.
void ReaderWindow::Search(bool ask) {
  if (ask) searchAskFirst_ = true;
  int32_t lineNo = 0, position = 0;
  const bool found = SearchMsgs(Context, false, lineNo, searchAskFirst_, position);
  if (!found && searchAskFirst_) {
    // Cancelled: the base is on the lastread message, which is the one shown.
    Base->SeekMsg(Base->ReadLastRead(LastReadKey(Context.Area->BaseType)));
    return;
  }
  if (!found) {
    // The search has moved the base, so it goes back to the message still on screen before the box
    // opens.
    Base->SeekMsg(Base->ReadLastRead(LastReadKey(Context.Area->BaseType)));
    MessageBox(LangStr(kLangNotFound), {}, mfError | mfOKButton);
    return;
  }
  // UnreadCount has to fit the found message before the pointer is written and the list refilled.
  Context.Area->UnreadCount = position;
  WriteLastRead();
  LoadCurrentMsg(Context, LoadFlags{.markRead = true, .sound = true});
  ShowLoaded();
  if (MsgListWindow* list = ListOf(Context)) {
    list->ListView->Refill();
    list->DrawView();
  }
  // Belongs between ShowLoaded, which puts up the new text, and DrawView, which paints the
  // highlight and clears it.
  HighlightFound();
  DrawView();
}

// Marks the first line that holds the body text searched for; without such a text there is no
// highlight. Needle and line go through the same SearchForm, and the offset found is used as a
// column of the original line, so SearchForm must keep characters in their places.
void ReaderWindow::HighlightFound() {
  const SearchOptions& o = RunSearchOptions();
  const std::string needle = SearchForm(o.BodyText.substr(0, kSearchTextMax), o.SearchFlags);
  if (needle.empty() || Lines == nullptr) return;
  const bool whole = (o.SearchFlags & kSearchWholeWords) != 0;
  for (int32_t i = 0; i < Lines->Count(); ++i) {
    const size_t at = FindOccurrence(SearchForm(Lines->Line(i), o.SearchFlags), needle, whole);
    if (at == std::string::npos) continue;
    TextView->ScrollTo(0, std::max(0, i - (TextView->size.y - 1) / 2));
    TextView->Highlight = 1;
    // Columns count from 1 here: offset 4 and a needle of 5 give columns 5 to 10, the last one
    // exclusive.
    const int x = static_cast<int>(at) + 1;
    TextView->HighlightRect = TRect(x, i, x + static_cast<int>(needle.size()), i + 1);
    return;
  }
}

// Copies the mark from Context.Header into the row of the current message, so the header must be
// up to date first, as ToggleMark leaves it.
void ReaderWindow::SyncListMark() {
  MsgListWindow* list = ListOf(Context);
  if (list == nullptr) return;
  MsgListView& view = *list->ListView;
  for (MsgListRow& r : view.Rows)
    if (r.MsgNum == Base->GetMsgNum()) r.Marked = Context.Header.Marked;
  view.DrawView();
}

// Enough while the rows themselves still hold; after deletes or a recount RefillList is needed.
void ReaderWindow::RedrawList() {
  if (MsgListWindow* list = ListOf(Context)) list->DrawView();
}

void ReaderWindow::RefillList() {
  if (MsgListWindow* list = ListOf(Context)) {
    list->ListView->Refill();
    list->DrawView();
  }
}

// True means the command is known, even if an empty area made it do nothing.
bool ReaderWindow::HandleListCommand(uint16_t command) {
  switch (command) {
    case cmGotoMsg: if (Context.Area->Total > 0) GotoAsked(); return true;
    case cmSubjectOrder: SubjectOrder(); return true;
    case cmMsgList: OpenMsgList(Context); return true;
    case cmThreadTree: OpenThreadWindow(Context); return true;
    case cmStartSearch: if (Context.Header.AreaTotal > 0) Search(true); return true;
    case cmRepeatSearch: if (Context.Header.AreaTotal > 0) Search(false); return true;
    default: return false;
  }
}

bool ReaderWindow::HandleListKey(uint16_t key) {
  // The open list comes first: with rows in it, Ctrl+Left and Ctrl+Right move in the list, and
  // they follow reply links only when it does not take them.
  if (MoveThroughList(key)) return true;
  switch (key) {
    case kbCtrlLeft: GoLinked(false); return true;
    case kbCtrlRight: GoLinked(true); return true;
    case kbGrayPlus:
    case 's':
    case 'S':
      if (Context.Header.AreaTotal > 0) MarkMenu(Context, *this);
      return true;
    default:
      // The code of Alt+S comes from a call, so it is compared here and not in a case label.
      if (key == GetAltCode('S')) {
        if (Context.Header.AreaTotal > 0) MarkMenu(Context, *this);
        return true;
      }
      return false;
  }
}

// True when a list was selected, opened or deleted, false when there was none to deal with. After
// the delete the caller must not use ctx any more.
bool ReturnToMsgList(AreaContext& ctx) {
  const bool back = (GlobalSetup().Interface.MsgOptions & kMsgOptionsReturnToList) != 0;
  if (back && QuitConfirmed == 0 && ctx.EditorWin == nullptr && TProgram::deskTop != nullptr) {
    if (MsgListWindow* list = ListOf(ctx)) {
      // Puts the base back on the last read message before the list gets the focus.
      ctx.Base->SeekMsg(ctx.Base->ReadLastRead(LastReadKey(ctx.Area->BaseType)));
      list->Select();
    } else {
      OpenMsgList(ctx);
    }
    return true;
  }
  if (TWindow* list = ctx.MsgListWin) {
    // The list is the last window of the context: its going closes the context.
    delete list;
    return true;
  }
  return false;
}

}  // namespace velmora
