// The marking menu and its commands.
#include "reader/mark_menu.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/textlines.h"
#include "core/ui/menus.h"
#include "core/ui/resource.h"
#include "msgbase/msgbase.h"
#include "reader/load_current_msg.h"
#include "reader/msg_header_view.h"
#include "reader/msg_list_window.h"
#include "reader/reader_window.h"
#include "reader/search_msgs.h"
#include "reader/thread_tree.h"
#include "shell/area_context.h"
#include "shell/shell_state.h"
#include "tv/keys.h"
#include "tv/menu.h"
#include "tv/program.h"

namespace velmora {

namespace {

// Menu commands sit above the library's own numbers; the item's number is added.
constexpr uint16_t kMarkMenuBase = 0xF200;
constexpr uint8_t kLangMarkFound = 119;
constexpr uint8_t kLangCancel = 22;
constexpr int kMenuLeft = 4, kMenuTop = 6, kMenuRows = 11;
// The label texts of lines 1 to 6 and 8, by LabelTexts position.
constexpr int kLabelAll = 19, kLabelInvert = 20, kLabelToLast = 21, kLabelToFirst = 22,
              kLabelThread = 23, kLabelRead = 24, kLabelClear = 25;

// Every message from the current one in one direction (both ends included).
void MarkWalk(MsgBase& b, LongCollection& marks, bool forward) {
  // Marks nothing when the base stands on no message. The walk runs off the end of the area, and
  // ApplyMarkCommand brings the base back.
  while (b.MsgFound()) {
    marks.InsertLong(b.GetMsgNum());
    if (forward) b.SeekNext(); else b.SeekPrev();
  }
}

void MarkEvery(MsgBase& b, LongCollection& marks, bool onlyRead) {
  for (b.SeekMsg(-1); b.MsgFound(); b.SeekNext()) {
    if (onlyRead) {
      // IsRead needs the header of this message; marking without the filter uses just the number
      // and skips the read.
      b.ReadHeader(true);
      if (!b.IsRead()) continue;
    }
    marks.InsertLong(b.GetMsgNum());
  }
}

void InvertMarks(MsgBase& b, LongCollection& marks) {
  // Each message is toggled once: with messages 1 to 4 and marks on 2 and 3, the marks end on 1
  // and 4.
  for (b.SeekMsg(-1); b.MsgFound(); b.SeekNext()) ToggleMarked(marks, b.GetMsgNum());
}

std::string Label(int position) {
  const std::vector<std::string>& t = LabelTexts;
  // A position past the loaded texts gives an empty label instead of reading outside the vector.
  return position < static_cast<int>(t.size()) ? t[static_cast<size_t>(position)] : std::string();
}

uint16_t CtrlKey(int n) {
  const char letter = static_cast<char>('a' + n - 1);
  // The scan code goes into the high byte and the control code into the low one: 3 takes the scan
  // code of 'c' and ends in 0x03, Ctrl+C.
  return static_cast<uint16_t>((ScanCodeOf(letter) << 8) | n);
}

}  // namespace

bool ToggleMarked(LongCollection& marks, int32_t num) {
  int32_t at = 0;
  // The search leaves the position of the number in `at`, which is what AtDelete takes.
  if (marks.SearchLong(num, at)) {
    marks.AtDelete(at);
    return false;
  }
  marks.InsertLong(num);
  return true;
}

void ApplyMarkCommand(AreaContext& ctx, uint16_t command) {
  MsgBase& b = *ctx.Base;
  LongCollection& marks = ctx.Area->MarkedMsgs;
  // Remembered before any walk moves the base; 0 stands for no current message.
  const int32_t current = b.MsgFound() ? b.GetMsgNum() : 0;
  switch (command) {
    // The old marks go first, here and for kMarkRead, so the result replaces them. The walks to
    // either end and the thread add to what is marked.
    case kMarkAll: marks.DeleteAll(); MarkEvery(b, marks, false); break;
    case kMarkInvert: InvertMarks(b, marks); break;
    case kMarkToLast: MarkWalk(b, marks, true); break;
    case kMarkToFirst: MarkWalk(b, marks, false); break;
    case kMarkThread:
      for (const ReplyItem& r : BuildThreadList(b, current, nullptr)) marks.InsertLong(r.MsgNum);
      break;
    case kMarkRead: marks.DeleteAll(); MarkEvery(b, marks, true); break;
    case kMarkFound: {
      int32_t line = 0, position = 0;
      bool ask = true;
      (void)SearchMsgs(ctx, true, line, ask, position);
      break;
    }
    // Returns without the seek below, since clearing does not move the base.
    case kMarkClear: marks.DeleteAll(); return;
    default: return;
  }
  if (current != 0) b.SeekMsg(current);
}

void RefreshAfterMarks(AreaContext& ctx) {
  if (auto* reader = dynamic_cast<ReaderWindow*>(ctx.ReaderWin)) {
    // Empty flags keep this reload from marking the message read, sounding a tone or stopping at a
    // twit; it is needed to fetch the Marked field again.
    LoadCurrentMsg(ctx, LoadFlags{});
    reader->HeaderPanel->ShowHeader();
    reader->DrawView();
  }
  if (auto* list = dynamic_cast<MsgListWindow*>(ctx.MsgListWin)) {
    // The rows are loaded again before drawing, so that they show the new marks.
    list->ListView->LoadPage();
    list->DrawView();
  }
}

void MarkMenu(AreaContext& ctx, TView& window) {
  if (TProgram::application == nullptr || ctx.Area->Total <= 0) return;
  // The rows are not in number order: kMarkClear is 6 but stands just above Cancel, so its key is
  // Ctrl+F while the two rows before it have Ctrl+G and Ctrl+H.
  const std::vector<std::pair<std::string, int>> lines = {
      {Label(kLabelAll), kMarkAll},       {Label(kLabelInvert), kMarkInvert},
      {Label(kLabelToLast), kMarkToLast}, {Label(kLabelToFirst), kMarkToFirst},
      {Label(kLabelThread), kMarkThread}, {Label(kLabelRead), kMarkRead},
      {LangStr(kLangMarkFound), kMarkFound}, {Label(kLabelClear), kMarkClear},
      {LangStr(kLangCancel), kMarkNone}};
  size_t width = 0;
  for (const auto& l : lines) width = std::max(width, l.first.size());
  TMenuItem* items = nullptr;
  // Built from the last line to the first, because NewItem takes the item that follows it.
  for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
    const uint16_t key = it->second != kMarkNone ? CtrlKey(it->second) : kbNoKey;
    // kMarkToLast, for example, becomes 0xF203; Cancel becomes the bare base 0xF200.
    items = NewItem(it->first, "", key, static_cast<uint16_t>(kMarkMenuBase + it->second), hcNoContext, items);
  }
  // The corner is given in the window's coordinates and has to be in the application's, as the box
  // is run there.
  TPoint at = window.MakeGlobal(TPoint{kMenuLeft, kMenuTop});
  at = TProgram::application->MakeLocal(at);
  const int w = static_cast<int>(width) + 7;
  // The height of 11 holds the nine lines and two frame rows.
  auto* box = new PopupMenuBox(TRect(at.x, at.y, at.x + w, at.y + kMenuRows), NewMenu(items), nullptr);
  box->ownsMenu = true;
  const uint16_t result = TProgram::application->ExecView(box);
  delete box;
  // Only 0xF201 to 0xF208 pass. Cancel gives the base itself and falls out with any lower result,
  // so the subtraction below yields 1 to 8.
  if (result <= kMarkMenuBase || result > kMarkMenuBase + kMarkFound) return;
  ApplyMarkCommand(ctx, static_cast<uint16_t>(result - kMarkMenuBase));
  RefreshAfterMarks(ctx);
}

}  // namespace velmora
