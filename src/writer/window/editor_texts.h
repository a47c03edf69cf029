// The language-string ids the editor window and its tools use, and the few texts it
// holds itself: the reports of a failed write or read, which the language file has no
// string for.
#pragma once

#include <cstdint>

namespace velmora {

inline constexpr uint8_t lngReadFileTitle = 124;      // cmReadFile's file dialog
inline constexpr uint8_t lngUuFileTitle = 122;        // cmInsertUuFile's file dialog
inline constexpr uint8_t lngOverwriteQuestion = 123;  // %s exists
inline constexpr uint8_t lngSaveAsTitle = 125;

// %s the file, %d the DOS code.
inline constexpr const char* kWriteFailedText =
    "Could not write %s (error %d). The text stays in the editor.";
inline constexpr const char* kReadFailedText = "Could not read %s (error %d).";
// %s the file, %d the largest size in bytes.
inline constexpr const char* kFileTooLargeText = "%s is larger than %d bytes.";

}  // namespace velmora
