// The reader's keys of the clipboard and the netmail sort: Ctrl+Ins (copy), Shift+Ins
// and a terminal's bracketed paste (paste), Ctrl+R (sort a *.MSG directory).
//
//   if (HandleClipAndSortEvent(reader, event)) ClearEvent(event);
#pragma once

#include <cstdint>

namespace velmora {

class ReaderWindow;
struct TEvent;

inline constexpr uint16_t kbReaderCtrlR = 0x1312;

// True when the event was one of these keys (or a paste) and has been handled.
bool HandleClipAndSortEvent(ReaderWindow& reader, const TEvent& event);

}  // namespace velmora
