// Sorting a *.MSG directory from the reader.
#include "reader/msg_dir_sort.h"

#include "msgbase/msgbase.h"
#include "msgbase/sortkeys.h"
#include "reader/load_current_msg.h"
#include "reader/msg_list_view.h"
#include "reader/msg_list_window.h"
#include "reader/reader_window.h"
#include "shell/area_context.h"
#include "tv/msgbox.h"
#include "tv/program.h"

namespace velmora {

namespace {

constexpr int32_t kFirstMsg = -1;  // SeekMsg: the first existing message

void RefillOpenList(AreaContext& ctx) {
  if (auto* list = dynamic_cast<MsgListWindow*>(ctx.MsgListWin)) {
    list->ListView->Refill();
    list->DrawView();
  }
}

}  // namespace

MsgDirSort SortMsgDir(ReaderWindow& reader) {
  AreaContext& ctx = reader.Context;
  AreaItem& area = *ctx.Area;
  MsgBase& base = *reader.Base;
  if (area.BaseType != kBaseMsgDir || area.Kind == kKindEcho || area.Total <= 0)
    return MsgDirSort::kNotHere;
  const int32_t current = base.GetMsgNum();
  if (!base.SortMsgs(kSortByDate)) {
    // The reader stays on its message (or the one nearest it), counted anew.
    (void)base.WriteLastRead(current, LastReadKey(area.BaseType));
    reader.Recount();
    if (TProgram::application != nullptr)
      MessageBox("The messages could not be sorted", mfError | mfOKButton);
    return MsgDirSort::kFailed;
  }
  // Marks and a subject order hold the old numbers: "delete marked" would hit others.
  area.MarkedMsgs.FreeAll();
  base.ViewOrderActive = false;
  area.Total = base.GetMsgCount(true);
  base.SeekMsg(kFirstMsg);
  area.UnreadCount = area.Total > 0 ? area.Total - 1 : 0;
  if (base.MsgFound()) (void)base.WriteLastRead(base.GetMsgNum(), LastReadKey(area.BaseType));
  LoadCurrentMsg(ctx, LoadFlags{.markRead = true});
  reader.DrawView();
  RefillOpenList(ctx);
  return MsgDirSort::kSorted;
}

}  // namespace velmora
