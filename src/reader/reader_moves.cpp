// The reader's moves through the area, the recount, marks and deletes. Every move keeps
// UnreadCount equal to the number of messages after the shown one, and the lastread
// pointer on the shown message.
#include <string>

#include "core/textlines.h"
#include "core/ui/resource.h"
#include "msgbase/msgbase.h"
#include "reader/goto_msg.h"
#include "reader/load_current_msg.h"
#include "reader/mark_menu.h"
#include "reader/msg_header_view.h"
#include "reader/reader_window.h"
#include "setup/area_list.h"
#include "shell/area_context.h"
#include "tv/msgbox.h"
#include "tv/program.h"

namespace velmora {

namespace {

// Shown when a message is still there after its delete.
constexpr uint8_t kLangDeleteFailed = 168;

// Seeks the number; true only when exactly that message is there.
bool SeekExactly(MsgBase& b, int32_t num) {
  b.SeekMsg(num);
  return b.MsgFound() && b.GetMsgNum() == num;
}

// Messages after num, by walking: the counters never trust a stored count. The base is
// left on num when it is there.
int32_t CountAfter(MsgBase& b, int32_t num) {
  int32_t n = 0;
  b.SeekMsg(num + 1);
  for (; b.MsgFound(); b.SeekNext()) ++n;
  b.SeekMsg(num);
  return n;
}

// Places the base on the message at or after target (else the last one) and sets the
// counters from what is really there.
void PlaceAndCount(MsgBase& b, AreaItem& area, int32_t target) {
  area.Total = b.GetMsgCount(true);
  if (area.Total <= 0) {
    area.Total = 0;
    area.UnreadCount = 0;
    return;
  }
  b.SeekMsg(target);
  if (!b.MsgFound()) {
    b.SeekMsg(b.GetHighMsgNum());
    if (!b.MsgFound()) b.SeekPrev();
  }
  area.UnreadCount = b.MsgFound() ? CountAfter(b, b.GetMsgNum()) : 0;
  if (area.UnreadCount > area.Total - 1) area.UnreadCount = area.Total - 1;
}

}  // namespace

void ReaderWindow::WriteLastRead() {
  if (Context.Area->Total > 0 && Base->MsgFound())
    Base->WriteLastRead(Base->GetMsgNum(), LastReadKey(Context.Area->BaseType));
}

void ReaderWindow::MoveTail() {
  LoadCurrentMsg(Context, LoadFlags{.markRead = true, .sound = true});
  DrawView();
  WriteLastRead();
}

void ReaderWindow::StepForward() {
  AreaItem& area = *Context.Area;
  for (int32_t steps = 0; steps <= area.Total; ++steps) {
    if (area.UnreadCount == 0) {
      // A run of twits up to the end: the last one is shown, then the end of the area.
      MoveTail();
      EndOfArea();
      return;
    }
    const int32_t from = Base->GetMsgNum();
    const int32_t known = Base->GetMsgCount(false);
    Base->SeekNext();
    if (!Base->MsgFound()) {
      // Another program took the rest away: stay on the message and recount.
      PlaceAndCount(*Base, area, from);
      MoveTail();
      return;
    }
    if (Base->GetMsgCount(false) != known) {
      // The step passed messages another program removed: count what is there.
      PlaceAndCount(*Base, area, Base->GetMsgNum());
      MoveTail();
      return;
    }
    --area.UnreadCount;
    if (LoadCurrentMsg(Context, LoadFlags{.markRead = true, .sound = true, .skipTwit = true}) !=
        LoadResult::kTwit)
      break;
  }
  EndShown = 0;
  MoveTail();
}

void ReaderWindow::StepBack() {
  AreaItem& area = *Context.Area;
  for (int32_t steps = 0; steps <= area.Total; ++steps) {
    const int32_t from = Base->GetMsgNum();
    if (area.Total - area.UnreadCount < 2) break;
    const int32_t known = Base->GetMsgCount(false);
    Base->SeekPrev();
    if (!Base->MsgFound()) {
      PlaceAndCount(*Base, area, from);
      break;
    }
    if (Base->GetMsgCount(false) != known) {
      PlaceAndCount(*Base, area, Base->GetMsgNum());
      break;
    }
    ++area.UnreadCount;
    if (LoadCurrentMsg(Context, LoadFlags{.markRead = true, .sound = true, .skipTwit = true}) !=
        LoadResult::kTwit)
      break;
  }
  MoveTail();
}

void ReaderWindow::GoFirst() {
  Base->SeekMsg(1);
  Context.Area->UnreadCount = Context.Area->Total - 1;
  MoveTail();
}

void ReaderWindow::GoLast() {
  Base->SeekMsg(Base->GetHighMsgNum());
  if (!Base->MsgFound()) Base->SeekPrev();
  Context.Area->UnreadCount = 0;
  MoveTail();
}

void ReaderWindow::GoToOrdinal(int32_t ordinal) {
  AreaItem& area = *Context.Area;
  if (area.Total == 0 || ordinal < 1) return;
  GotoMsgPosition(*Base, area, ordinal);
  if (!Base->MsgFound()) PlaceAndCount(*Base, area, Base->GetHighMsgNum());
  MoveTail();
}

void ReaderWindow::Recount() {
  AreaItem& area = *Context.Area;
  (void)Base->Close();
  (void)Base->Open();
  int32_t lr = Base->ReadLastRead(LastReadKey(area.BaseType));
  if (lr > Base->GetHighMsgNum()) lr = Base->GetHighMsgNum();
  PlaceAndCount(*Base, area, lr);
  LoadCurrentMsg(Context, LoadFlags{});
  DrawView();
  RefillList();
}

void ReaderWindow::ToggleMark() {
  Context.Header.Marked = ToggleMarked(Context.Area->MarkedMsgs, Base->GetMsgNum()) ? 1 : 0;
  HeaderPanel->ShowHeader();
}

void ReaderWindow::DeleteCurrent(bool confirm) {
  AreaItem& area = *Context.Area;
  if (Context.EditorWin != nullptr) return Context.EditorWin->Select();
  if (confirm && !ConfirmDeleteShown()) return;
  const int32_t num = Base->GetMsgNum();
  if (!SeekExactly(*Base, num)) return Recount();
  Base->ReadHeader(false);
  static_cast<void>(Base->DeleteMsg());
  if (SeekExactly(*Base, num)) {
    MessageBox(LangStr(kLangDeleteFailed), {}, mfError | mfOKButton);
    return MoveTail();
  }
  int32_t at = 0;
  if (area.MarkedMsgs.SearchLong(num, at)) area.MarkedMsgs.AtDelete(at);
  // The next message after the deleted one, or the previous one after a step back or at
  // the end, then the counters from what is there.
  PlaceAndCount(*Base, area, num);
  MoveTail();
  RefillList();
}

void ReaderWindow::DeleteMarked() {
  AreaItem& area = *Context.Area;
  if (Context.EditorWin != nullptr) return Context.EditorWin->Select();
  const int32_t current = Base->GetMsgNum();
  bool failed = false;
  LongCollection kept(10, 10);
  for (int32_t i = 0; i < area.MarkedMsgs.Count(); ++i) {
    const int32_t n = area.MarkedMsgs.LongAt(i);
    // A number another program removed already deletes nothing (never the next one).
    if (!SeekExactly(*Base, n)) continue;
    Base->ReadHeader(false);
    static_cast<void>(Base->DeleteMsg());
    if (SeekExactly(*Base, n)) {
      failed = true;
      kept.InsertLong(n);
    }
  }
  area.MarkedMsgs.DeleteAll();
  for (int32_t i = 0; i < kept.Count(); ++i) area.MarkedMsgs.InsertLong(kept.LongAt(i));
  if (failed) MessageBox(LangStr(kLangDeleteFailed), {}, mfError | mfOKButton);
  PlaceAndCount(*Base, area, current);
  WriteLastRead();
  MoveTail();
  RefillList();
}

}  // namespace velmora
