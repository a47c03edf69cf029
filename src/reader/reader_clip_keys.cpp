// The reader's clipboard and sort keys.
#include "reader/reader_clip_keys.h"

#include "reader/msg_clipboard.h"
#include "reader/msg_dir_sort.h"
#include "reader/reader_window.h"
#include "shell/area_context.h"
#include "tv/event.h"
#include "tv/keys.h"

namespace velmora {

namespace {

bool IsClipOrSortKey(uint16_t key) { return key == kbCtrlIns || key == kbShiftIns || key == kbReaderCtrlR; }

}  // namespace

bool HandleClipAndSortEvent(ReaderWindow& reader, const TEvent& event) {
  const bool ours = event.what == evPaste || (event.what == evKeyDown && IsClipOrSortKey(event.keyDown.keyCode));
  // While a message of the area is being edited the base holds it: its window comes
  // forward instead.
  if (ours && reader.Context.EditorWin != nullptr) {
    reader.Context.EditorWin->Select();
    return true;
  }
  if (event.what == evPaste) {
    PasteMsgFromClipboard(reader, &event.pasteText);
    return true;
  }
  if (event.what != evKeyDown) return false;
  switch (event.keyDown.keyCode) {
    case kbCtrlIns: CopyMsgsToClipboard(reader); return true;
    case kbShiftIns: PasteMsgFromClipboard(reader, nullptr); return true;
    case kbReaderCtrlR: (void)SortMsgDir(reader); return true;
    default: return false;
  }
}

}  // namespace velmora
