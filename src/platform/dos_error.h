// DOS error codes, the numbers every file operation of the program reports, and the one
// table that turns a POSIX errno into them.
#pragma once

namespace velmora {

inline constexpr int kDosOk = 0;
inline constexpr int kDosInvalidFunction = 1;
inline constexpr int kDosFileNotFound = 2;
inline constexpr int kDosPathNotFound = 3;
inline constexpr int kDosTooManyOpenFiles = 4;
inline constexpr int kDosAccessDenied = 5;
inline constexpr int kDosInvalidHandle = 6;
inline constexpr int kDosNotEnoughMemory = 8;
inline constexpr int kDosInvalidAccess = 12;
inline constexpr int kDosNotSameDevice = 17;
inline constexpr int kDosNoMoreFiles = 18;
inline constexpr int kDosWriteProtected = 19;
inline constexpr int kDosSeekError = 25;
inline constexpr int kDosWriteFault = 29;
inline constexpr int kDosReadFault = 30;
inline constexpr int kDosGeneralFailure = 31;
inline constexpr int kDosSharingViolation = 32;
// A region lock held by someone else (the answer of the DOS lock call on contention).
inline constexpr int kDosLockViolation = 33;
inline constexpr int kDosFileExists = 80;
inline constexpr int kDosCannotMake = 82;
// The run-time codes of the block transfers: read past the end, disk full on write.
inline constexpr int kDosReadPastEnd = 100;
inline constexpr int kDosDiskFull = 101;
inline constexpr int kDosFileNotOpen = 103;

// The DOS code for a POSIX errno (0 gives 0; an errno the table lacks gives
// kDosGeneralFailure). EACCES and EPERM become kDosAccessDenied, which the file layer
// retries; lock contention is mapped separately by the region-lock call.
[[nodiscard]] int DosErrorFromErrno(int err);

}  // namespace velmora
