// Result codes of the Hudson format: 0 success, the codes the message-base interface
// defines for Hudson, the format's own codes from 5101 on, otherwise the DOS code of the
// failing file step (core/errors.h).
#pragma once

#include "core/errors.h"
#include "msgbase/msgbase_errors.h"

namespace velmora {

// The codes the interface names (msgbase_errors.h).
inline constexpr int kHudsonInfoReadFailed = kMsgBaseInfoReadFailed;  // Open: msginfo.bbs
inline constexpr int kHudsonLockFailed = kMsgBaseLockFailed;        // the update lock
inline constexpr int kHudsonWriteFailed = kMsgBaseWriteFailed;      // a message file write
inline constexpr int kHudsonTextFull = kMsgBaseTextFull;            // msgtxt.bbs is full
inline constexpr int kHudsonPartial = kMsgBasePartial;  // files missing or sizes disagree

// The board of the base spec is not a number from 1 to 200 (Open, Create: no file is
// made).
inline constexpr int kHudsonBadBoard = 5101;
// HighMsg is at 65534: the next number would be the deleted mark 0FFFFh.
inline constexpr int kHudsonNumbersFull = 5102;
// The composed text is longer than 192 blocks (48960 characters); nothing is written.
inline constexpr int kHudsonTextTooLong = 5103;
// The header record number of the new message does not fit the 16-bit word of the
// export list the tosser reads.
inline constexpr int kHudsonRecordTooFar = 5104;
// The stored record is no longer the message that was read (a packer moved or
// renumbered the base meanwhile, or another program deleted it): nothing is written.
inline constexpr int kHudsonMsgMoved = 5105;
// A stored header was to be written while a new message is being composed.
inline constexpr int kHudsonBusyComposing = 5106;
// msgidx.bbs is larger than any real base (damage): it is not read.
inline constexpr int kHudsonIndexTooLarge = 5107;
// SaveNewMsg: the message and the counters are stored, but releasing the lock failed.
// The message number is set; saving again would store it twice. It is the interface's
// stored-but-not-all-written code, so every caller's MsgStored() takes it as saved.
inline constexpr int kHudsonSavedUnlockFailed = kMsgBaseStoredCountersFailed;
// The base was opened read-only (its files refuse writing): every change is refused.
inline constexpr int kHudsonReadOnly = kDosWriteProtected;

}  // namespace velmora
