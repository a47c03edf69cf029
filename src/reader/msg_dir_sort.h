// Ctrl+R in the reader: a *.MSG netmail (or local) directory sorted by the date each
// message was written, the reader then on the first message with fresh counters.
//
//   if (SortMsgDir(reader) == MsgDirSort::kFailed) ...   // the user was told
#pragma once

#include <cstdint>

namespace velmora {

class ReaderWindow;

enum class MsgDirSort : uint8_t {
  kNotHere,  // not a *.MSG netmail or local area, or no message in it: nothing done
  kSorted,
  kFailed,   // the base said no; the reader shows what is there, and a box says so
};

// Sorts the reader's base (SortMsgs by date), clears the area's marks (they name old
// numbers), counts the messages, and shows the first message (marked read), with the
// lastread pointer on it; an open message list is filled again.
MsgDirSort SortMsgDir(ReaderWindow& reader);

}  // namespace velmora
