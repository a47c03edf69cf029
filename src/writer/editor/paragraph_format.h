// Paragraph formatting: text refilled as one paragraph between margins and aligned left,
// right, centred or justified (commands 240..243). It works on lines in memory; the
// editor's FormatBlock (EditorText) applies it to the lines of the marked block.
//
//   ReformatParagraph({"one two", "three"}, 0, 0, 40, kFormatJustify);
#pragma once

#include <string>
#include <vector>

namespace velmora {

// Formatting modes.
inline constexpr int kFormatLeft = 0;
inline constexpr int kFormatRight = 1;
inline constexpr int kFormatJustify = 2;
inline constexpr int kFormatCentre = 3;

// The words of `lines` (blanks, CR, LF and 1Ah separate them) filled into lines of
// `width`: the first starts at column `indent`, the others at `left`. A word that does
// not fit starts a new line, so a first word longer than width - indent comes after an
// empty line. Then each line is aligned by `mode`: left (the first line indented, the
// others at the left margin), right (ending at the width), centred (by half the free
// width, none for a longer line) or justified (blanks added at NextJustifyGap until the
// width is reached, the last line as it is). No line passes 255 bytes.
std::vector<std::string> ReformatParagraph(const std::vector<std::string>& lines, int indent,
                                           int left, int width, int mode);

// Where the next extra blank of a justified line goes: the gaps (a position p from
// indent + 1 to length - 1, from 1, holding one of 01h..22h, "()*+,." and followed by a
// character not in 01h..30h and not one of "[\]^_`") are used one after the other from
// the left, counter-th first, starting again at the first; the blank is inserted in
// front of the returned position (from 1). Without a gap: length + 1 (appended).
int NextJustifyGap(int& counter, const std::string& line, int indent);

}  // namespace velmora
