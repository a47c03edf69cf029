// The result codes of the core layer: the DOS error codes of the platform (re-exported
// here so that callers include one header) and the codes the file layer adds.
#pragma once

#include "platform/dos_error.h"

namespace velmora {

// Whole-file reads: the named file does not exist (nothing was opened).
inline constexpr int kFileMissing = 8888;
// ExtendFile: its 8000-byte work buffer could not be had.
inline constexpr int kNoWorkBuffer = 10;

}  // namespace velmora
