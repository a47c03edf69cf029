// Whole files of the configuration: reading an input file into memory with a size limit,
// writing one of our own private files in one atomic step, and the plain-words reason of
// a DOS code for the one-line reports. A report goes to a ReportLine: standard error in
// a run from the shell, a message box once the screen is up.
//
//   std::vector<uint8_t> bytes;
//   if (int e = ReadWholeFile(name, bytes, kMaxConfigFileSize)) report(name + ": " + DosErrorText(e));
//   if (int e = WritePrivateFile(cur + "/Export", text)) ...
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// One line of a report, without its line end.
using ReportLine = std::function<void(const std::string& line)>;

// Configuration files above this size are not ours (or not a real tosser's): they are
// refused rather than read into memory.
inline constexpr int64_t kMaxConfigFileSize = 64 * 1024 * 1024;

// Reads the whole file (found whatever the case of its name). 0; kFileMissing when there
// is none; kDosInvalidAccess when it is larger than maxSize; else the DOS code of the
// failed step. Every byte of the size the open file had must arrive.
[[nodiscard]] int ReadWholeFile(const std::string& name, std::vector<uint8_t>& bytes,
                                int64_t maxSize);

// Writes a file that holds secrets (areafix passwords) so that it is either the old or the
// whole new contents, and private to the user (mode 0600) whatever mode an old file had.
// 0 or the DOS code.
[[nodiscard]] int WritePrivateFile(const std::string& name, std::string_view contents);

// Moves a file that could not be used out of the way, to the first free name among
// name + ".bak", ".bak1", ".bak2", ... (never replacing one), so that a new file can take
// its name. 0 also when there is no such file; kDosCannotMake when every name is taken.
[[nodiscard]] int MoveToBackup(const std::string& name);

// "no such file", "access denied", "disk full", ... for a code of the file layer.
std::string DosErrorText(int code);

}  // namespace velmora
