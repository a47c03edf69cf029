// The reader's clipboard and sort keys.
#include "reader/reader_clip_keys.h"

#include "reader/msg_clipboard.h"
#include "reader/msg_dir_sort.h"
#include "reader/reader_window.h"
#include "tv/event.h"
#include "tv/keys.h"

namespace velmora {

bool HandleClipAndSortEvent(ReaderWindow& reader, const TEvent& event) {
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
