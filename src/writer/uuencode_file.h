// The uuencoder of a file post, without a screen: the file's bytes in sections of L data
// lines, each section one message, with its header bar, the "begin" line in the first,
// "`" and "end" in the last and the "sum -r/size" lines a reader checks them by. The
// data lines come from core/uucode.h's line encoder, the one the editor's insert uses.
// Everything is built in memory, so a failed read or a cancel posts nothing.
//
//   std::vector<TextPart> sections;
//   if (UuencodeFile(path, PostLinesPerPart("150"), &sections, nullptr) == kUueDone) Post(sections);
//
// Section k of T (lines without line ends; "sum -r" is the BSD checksum, see BsdSumStep):
//   section k of T of file NAME          [####----------------]   "[" in column 40
//   (empty)
//   begin 644 NAME                                          section 1 only; counted
//   M...                                                    at most L data lines; counted
//   `  and  end                                             section T only; counted
//   (empty)                                                 sections before T only
//   sum -r/size S/N section (from ...)                      S, N over the counted lines,
//                                                           each with a LF
//   sum -r/size S/N entire input file                       section T only: the file's
//                                                           sum and size
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "writer/text_split.h"

namespace velmora {

// UuencodeFile's results.
inline constexpr int kUueDone = 0;
inline constexpr int kUueCantOpen = 1;
inline constexpr int kUueCancelled = 3;

// The fewest data lines a section holds.
inline constexpr size_t kUueMinSectionLines = 10;
// The largest file posted uuencoded.
inline constexpr std::int64_t kPostFileMax = std::int64_t{64} << 20;
// The block character of the section bar and the text-post bar.
inline constexpr char kPostBlockChar = '\xFE';

// One step of the BSD checksum ("sum -r"): the sum rotated right by one bit in 16 bits,
// plus the byte, kept to 16 bits.
constexpr uint16_t BsdSumStep(uint16_t sum, uint8_t byte) {
  const unsigned rotated = (sum >> 1) | ((sum & 1u) << 15);
  return static_cast<uint16_t>(rotated + byte);
}
uint16_t BsdSum(std::string_view bytes, uint16_t sum = 0);

// The name a posted file is announced by: its name part, blanks at the ends removed,
// every other blank (and any byte below 20h, which would break the line) made "_".
std::string UueAnnouncedName(std::string_view path);

// The number of sections for a file of `size` bytes: its data lines plus one, counted
// in sections of `lines` (so data that fill their sections exactly get one more, with
// the end lines only).
size_t UueSectionCount(std::uint64_t size, size_t lines);

// The header line of section k of total: "section k of T of file NAME ", blanks up to
// column 40, "[", k × 20 / T block characters, "-" for the rest of 20, "]".
std::string UueSectionHeader(size_t k, size_t total, std::string_view name);

// Called after each data line with the section being written and the total; false
// cancels.
using UueProgress = std::function<bool(size_t section, size_t total)>;

// The sections of `bytes` announced as `name`, with `lines` data lines a section (at
// least kUueMinSectionLines). False when the progress cancelled (`sections` empty).
bool UuencodeSections(std::string_view bytes, std::string_view name, size_t lines,
                      std::vector<TextPart>* sections, const UueProgress& progress);

// Reads the file (a regular file of at most kPostFileMax bytes, read whole) and encodes
// it: kUueDone, kUueCantOpen (nothing could be read whole) or kUueCancelled; `sections`
// holds the sections only after kUueDone.
int UuencodeFile(const std::string& path, size_t lines, std::vector<TextPart>* sections,
                 const UueProgress& progress);

}  // namespace velmora
