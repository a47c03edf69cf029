// The text post's parts.
#include "writer/text_split.h"

#include "core/errors.h"
#include "core/whole_file.h"
#include "reader/text_import.h"

namespace velmora {

// Turns a text into message-sized parts: the Lines field gives the part size, long lines are cut
// into pieces, and the pieces are then grouped. The bound on n is tested before each further
// digit, so a long row of digits falls back to the default instead of overflowing.
size_t PostLinesPerPart(std::string_view lines_field) {
  size_t n = 0;
  for (char c : lines_field) {
    if (c < '0' || c > '9' || n > 100000) return kDefaultPostLines;
    n = n * 10 + static_cast<size_t>(c - '0');
  }
  return n == 0 ? kDefaultPostLines : n;
}

std::vector<TextPart> SplitTextFile(std::string_view text, size_t lines_per_part) {
  if (lines_per_part == 0) lines_per_part = kDefaultPostLines;
  std::vector<std::string> lines;
  for (const std::string& line : SplitTextLines(text)) {
    // The test for at == 0 lets an empty line through once. A line of 600 characters gives pieces
    // of 255, 255 and 90; one of exactly 255 stays whole.
    for (size_t at = 0; at == 0 || at < line.size(); at += kPostLineMax) {
      lines.push_back(line.substr(at, kPostLineMax));
    }
  }
  if (lines.empty()) lines.emplace_back();
  std::vector<TextPart> parts;
  // Pieces count as lines here: 400 of them at 150 a part give parts of 150, 150 and 100.
  for (size_t i = 0; i < lines.size(); i += lines_per_part) {
    size_t end = std::min(lines.size(), i + lines_per_part);
    parts.emplace_back(lines.begin() + static_cast<std::ptrdiff_t>(i),
                       lines.begin() + static_cast<std::ptrdiff_t>(end));
  }
  return parts;
}

int ReadTextFileParts(const std::string& path, size_t lines_per_part,
                      std::vector<TextPart>* parts) {
  parts->clear();
  std::string text;
  if (!ReadWholeFile(path, kPostTextMax, /*followLinks=*/true, text)) return kDosReadFault;
  *parts = SplitTextFile(text, lines_per_part);
  return 0;
}

}  // namespace velmora
