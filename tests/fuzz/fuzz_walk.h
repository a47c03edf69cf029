// What the base fuzz targets do with a base made from the input before they write to
// it: every message read (header, text, control information), walks both ways, counts
// with a personal list and the to-name scan. A walk or a text that does not end within
// `limit` steps is a finding (trap).
#pragma once

#include <cstddef>

#include "core/textlines.h"
#include "msgbase/memory_base.h"
#include "msgbase/msgbase.h"

namespace velmora::fuzz {

inline void Guard(size_t& steps, size_t limit) {
  if (++steps > limit) __builtin_trap();
}

// The current message, as the reader loads it.
inline void ReadCurrent(MsgBase& b, size_t& steps, size_t limit) {
  b.ReadHeader(false);
  (void)b.GetFrom();
  (void)b.GetTo();
  (void)b.GetSubj();
  (void)b.GetDate();
  (void)b.GetReplyNext();
  FidoAddr a;
  b.GetOrig(a);
  b.GetDest(a);
  b.ReadText();
  (void)b.GetControlKludges();
  (void)b.GetControlMsgId();
  while (!b.EndOfText()) {
    (void)b.GetLine(79);
    Guard(steps, limit);
  }
}

inline void ReadEverything(MsgBase& b, size_t limit) {
  size_t steps = 0;
  for (b.SeekMsg(-1); b.MsgFound(); b.SeekNext()) {
    ReadCurrent(b, steps, limit);
    Guard(steps, limit);
  }
  for (b.SeekMsg(-2); b.MsgFound(); b.SeekPrev()) Guard(steps, limit);
  MemoryArea area;
  area.user_names = {"Sysop", "All"};
  b.Owner = &area;
  LongCollection personal(10, 10);
  (void)b.CountUnread(0, &personal);
  (void)b.CountUnread(b.ReadLastRead(1), nullptr);
  (void)b.GetMsgCount(false);
  for (b.FindFirstTo("All", "Sysop"); b.FoundTo(); b.FindNextTo()) Guard(steps, limit);
  b.Owner = nullptr;
}

// After writing: the walk still ends.
inline void WalkAgain(MsgBase& b, size_t limit) {
  size_t steps = 0;
  for (b.SeekMsg(-1); b.MsgFound(); b.SeekNext()) Guard(steps, limit);
}

}  // namespace velmora::fuzz
