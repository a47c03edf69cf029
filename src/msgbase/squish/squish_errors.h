// Result codes of the Squish format: 0 success, the codes the message-base interface
// defines for Squish, otherwise the DOS code of the failing file step (core/errors.h).
#pragma once

#include "core/errors.h"
#include "msgbase/msgbase_errors.h"

namespace velmora {

// The update lock could not be taken (SaveNewMsg).
inline constexpr int kSquishLockFailed = kMsgBaseLockFailed;
// Open: .sqi cannot be opened.
inline constexpr int kSquishIndexOpenFailed = kMsgBaseIndexOpenFailed;
// The index cannot be held in memory.
inline constexpr int kSquishIndexNoMemory = kMsgBaseIndexNoMemory;
// Open: the base header claims more than 356 bytes.
inline constexpr int kSquishHeaderTooLong = kMsgBaseHeaderTooLong;
// The seek to a record of .sqi, or the cut there, failed.
inline constexpr int kSquishIndexSeekFailed = kMsgBaseIndexSeekFailed;
// Create: the base is open.
inline constexpr int kSquishBaseIsOpen = 176;
// A record read from the base is damaged (a base header too short for its fields, a
// frame outside the file or with lengths that do not fit it), or the message asked for
// is not in the base any more.
inline constexpr int kSquishCorrupt = 13;  // DOS "invalid data"
// A stored header was to be written, or a message deleted or the base sorted, while a
// new message is being composed (the header buffer then holds the composed message);
// or a message was to be rewritten without one being composed.
inline constexpr int kSquishBusyComposing = kDosInvalidAccess;
// The base was opened read-only (its files refuse writing): nothing is written.
inline constexpr int kSquishReadOnly = kMsgBaseReadOnly;
// SaveNewMsg, RewriteMsg: the message is stored with its counters, but the update lock
// could not be released afterwards. Saved, with a warning: a retry would store it twice.
inline constexpr int kSquishSavedUnlockFailed = kMsgBaseStoredCountersFailed;
// Frame offsets are 32-bit: the data file cannot grow past 4 GB.
inline constexpr int kSquishFull = kDosDiskFull;

}  // namespace velmora
