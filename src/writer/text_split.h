// Cutting a text file into the parts of a text post, in memory, without a screen: lines of
// LF, CR LF or CR ends, each part N lines, a line longer than a message line cut into
// pieces. Nothing is written to disk, so a failed read or a cancel posts nothing.
//
//   std::vector<TextPart> parts;
//   if (ReadTextFileParts(path, PostLinesPerPart(lines_field), &parts) == 0) Post(parts);
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// The lines per part when the Lines field is 0 or no number.
inline constexpr size_t kDefaultPostLines = 150;
// The longest line a message line holds; longer lines are cut into pieces of this length.
inline constexpr size_t kPostLineMax = 255;
// The largest text file posted.
inline constexpr std::int64_t kPostTextMax = std::int64_t{64} << 20;

using TextPart = std::vector<std::string>;

// The Lines field as a number of lines per part (0 or not a number: kDefaultPostLines).
size_t PostLinesPerPart(std::string_view lines_field);

// The parts of a text: N lines each, the last one holding the rest. An empty text gives
// one part of one empty line; k × N lines give exactly k parts.
std::vector<TextPart> SplitTextFile(std::string_view text, size_t lines_per_part);

// Reads the text file (a regular file, at most kPostTextMax bytes, exactly its size) and
// splits it. 0, or kDosReadFault when it could not be read whole (`parts` is then empty).
int ReadTextFileParts(const std::string& path, size_t lines_per_part,
                      std::vector<TextPart>* parts);

}  // namespace velmora
