// Uudecoding files carried in message texts: the scan that appends each text holding a
// "begin" or "section" line to one collection file per encoded file, and the decoder that
// turns a collection file into the file it describes. No screen. A name read from a text
// never chooses where a file lands: it is cut to a safe base name inside the target
// directory, files are created without following links, and no existing file is replaced.
//
//   UudecodeRun run = UudecodeScan("/home/me/in", [&](std::vector<std::string>* lines) {
//     return NextMessageText(lines);   // false when no message is left
//   });
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// Lines of a message text the scan examines for a begin or section line.
inline constexpr size_t kUueScanLines = 101;
// The longest safe name kept; longer names are cut, so that the name with a ".UUE" or a
// ".NNN" suffix still fits a Linux file name.
inline constexpr size_t kUueNameMax = 240;
// The largest collection file decoded.
inline constexpr std::int64_t kUueCollectionMax = std::int64_t{256} << 20;
// Free names tried for a decoded file (name, name.1 ... name.N) before giving up.
inline constexpr int kUueFreeNameTries = 1000;

// The base name a file gets from the name in a begin or section line: the last path
// component ('/' or '\'), trailing blanks and CR dropped, a leading "." made "_". Empty
// (the name is not used) for an empty name, ".", "..", or one holding a byte below 20h.
std::string SafeUueName(std::string_view raw);

// The collection file of a safe name: the whole name upper-cased, then ".UUE", so that
// file.zip and file.txt never share one.
std::string UueCollectionName(std::string_view safe_name);

// The raw name of the encoded file a message text carries: from the first of its first
// kUueScanLines lines that begins "section K of T of file NAME" (NAME up to the next
// blank) or "begin MODE NAME" (NAME to the line end), compared in any case; "" for none.
std::string FindUueFileName(const std::vector<std::string>& lines);

// Appends the lines (LF ends; lines that are a single NUL left out) to the collection file
// `path`, created (mode 0644) when missing, never through a link. A failed write cuts the
// file back to its old length. 0 or the DOS code of the failed step.
int AppendToUueFile(const std::string& path, const std::vector<std::string>& lines);

enum class UueDecodeStatus : std::uint8_t {
  kDecoded,       // the whole set decoded and named; its size is the announced one
  kSizeMismatch,  // the whole set decoded and named, but the announced size differs
  kIncomplete,    // a section or the end line is missing: nothing is written
  kNothing,       // no begin or usable section line: nothing to decode
  kUnreadable,    // the collection file could not be read
  kWriteFailed,   // the decoded file could not be written or named
};

struct UueDecodeResult {
  UueDecodeStatus status = UueDecodeStatus::kNothing;
  std::string output;  // the full name of the decoded file, when one was named
};

// Decodes the collection file `collection` (a full name) into `target_dir`. The data go
// to a temporary file that is named only when the set is whole: all sections 1 to the
// total (in any order in the file) or, for one part, up to its "end" line. The name taken
// is the set's safe name, or name.1, name.2 ... when that exists: nothing is replaced.
UueDecodeResult DecodeUueFile(const std::string& target_dir, const std::string& collection);

// Whether the scan keeps the collection file: an incomplete or unreadable set waits for a
// later scan, a size mismatch is kept for a look; the rest is erased.
bool KeepsUueCollection(UueDecodeStatus status);

// Gives the next message's text lines; false when no message is left.
using NextMsgText = std::function<bool(std::vector<std::string>* lines)>;
// Told before collection file `index` (from 1) of `count` is decoded.
using UueDecodeProgress = std::function<void(size_t index, size_t count)>;

struct UudecodeRun {
  bool target_ok = false;               // the target is an existing directory
  int append_errors = 0;                // texts that could not be added to their file
  std::vector<std::string> collections; // the collection files noted, sorted (full names)
  std::vector<UueDecodeResult> results; // one per collection file, in that order
};

// The scan: each text that carries an encoded file's name is appended to that file's
// collection file in `target_dir`; then every noted collection file is decoded, and
// erased unless KeepsUueCollection. Names without a safe form are skipped. Nothing is
// done when the target is not a directory (`target_ok` false).
UudecodeRun UudecodeScan(const std::string& target_dir, const NextMsgText& next,
                         const UueDecodeProgress& progress = {});

}  // namespace velmora
