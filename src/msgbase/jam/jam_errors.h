// Result codes of the JAM format: 0 success, the codes the message-base interface
// defines for JAM, otherwise the DOS code of the failing file step (core/errors.h).
#pragma once

#include "core/errors.h"

namespace velmora {

// Taking or releasing the update lock failed (SaveNewMsg).
inline constexpr int kJamLockFailed = 5;
// No memory for the base header (Create).
inline constexpr int kJamNoMemory = 500;
// A record read from the base is damaged (wrong signature, short base header) or the
// message asked for is not there.
inline constexpr int kJamCorrupt = 13;  // DOS "invalid data"
// A stored header was to be written while a new message is being composed (the header
// fields then hold the composed message, not the stored one).
inline constexpr int kJamBusyComposing = kDosInvalidAccess;

}  // namespace velmora
