// Result codes that cross the message-base interface.
// 0 is success everywhere; a format adds its own codes in its own header, and any other
// non-zero value is the DOS error code of the failing file step (platform layer).
#pragma once

#include <cstdint>

namespace velmora {

// Every message-base operation with a numeric result returns one of these, 0 = success.
using MsgBaseCode = int32_t;

inline constexpr MsgBaseCode kMsgBaseOk = 0;

// Hudson Open: reading the counters record of msginfo.bbs failed.
inline constexpr MsgBaseCode kMsgBaseInfoReadFailed = 1;
// Hudson and JAM SaveNewMsg: taking or releasing the update lock failed (the DOS code
// for a locked region, kept so that callers see the same number as before).
inline constexpr MsgBaseCode kMsgBaseLockFailed = 5;
// Hudson SaveNewMsg: a write of the new header, index, recipient entry or text failed.
inline constexpr MsgBaseCode kMsgBaseWriteFailed = 8;
// Hudson SaveNewMsg: msgtxt.bbs already holds more than 0FF00h text blocks.
inline constexpr MsgBaseCode kMsgBaseTextFull = 99;
// Squish Open: the index file cannot be opened.
inline constexpr MsgBaseCode kMsgBaseIndexOpenFailed = 100;
// *.MSG ReadHeader status: the current number has no file.
inline constexpr MsgBaseCode kMsgBaseNoMsgFile = 200;
// Squish: a seek to the start of the index (or the cut there) failed.
inline constexpr MsgBaseCode kMsgBaseIndexSeekFailed = 300;
// JAM Create: no memory for the 1024-byte base header.
inline constexpr MsgBaseCode kMsgBaseNoMemory = 500;
// Squish: the index array cannot be allocated.
inline constexpr MsgBaseCode kMsgBaseIndexNoMemory = 999;
// *.MSG: the message file cannot be opened.
inline constexpr MsgBaseCode kMsgBaseMsgOpenFailed = 1000;
// *.MSG NewMsg: no free temporary name; Squish Open: base header longer than 356 bytes.
inline constexpr MsgBaseCode kMsgBaseNoTempName = 1001;
inline constexpr MsgBaseCode kMsgBaseHeaderTooLong = 1001;
// *.MSG NewMsg: the composition file cannot be opened.
inline constexpr MsgBaseCode kMsgBaseComposeOpenFailed = 1002;
// Hudson Open: only some of the five files exist, or their sizes disagree.
inline constexpr MsgBaseCode kMsgBasePartial = 5000;

// SaveNewMsg: the message is stored and has its number, but writing the base's counters
// back or releasing its lock failed. Saved, with a warning; never store it again.
inline constexpr MsgBaseCode kMsgBaseStoredCountersFailed = 5001;
// Any write (save, rewrite, header, read mark, lastread, delete) on a base whose files
// could be opened for reading only: nothing was written. The DOS "write protected".
inline constexpr MsgBaseCode kMsgBaseReadOnly = 19;

// True when a DOS code says the file system will not let us write (access denied,
// write protected): a base whose files answer so is read, never written.
inline constexpr bool IsWriteRefused(int dos_code) { return dos_code == 5 || dos_code == 19; }

// True when SaveNewMsg's result means the message is in the base.
inline constexpr bool MsgStored(MsgBaseCode code) {
  return code == kMsgBaseOk || code == kMsgBaseStoredCountersFailed;
}

}  // namespace velmora
