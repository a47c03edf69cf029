// Small rules shared by the readers of configuration texts (the tosser's files and the
// text form of the setup): lines with any of the three line ends, and own addresses in
// one written form so that the same address is found whatever way a file writes it.
//
//   for (std::string_view line : SplitTextLines(text)) ...
//   NormalizedAddress("2:5020/9999.0@fidonet")   -> "2:5020/9999"
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// The lines of a text: LF, CR LF and a lone CR all end a line; a last line without an
// end counts, an empty text has no lines.
std::vector<std::string_view> SplitTextLines(std::string_view text);

// The area kind a word names by its first letter (the keywords of the tosser formats, the
// kind words of the text form): N netmail, B bad mail, L local, D duplicates, else
// echomail.
uint8_t AreaKindOfWord(std::string_view word);

// An address with a zone in the standard form (zone:net/node, ".point" when not 0, no
// domain); any other text comes back trimmed as it is.
std::string NormalizedAddress(std::string_view text);
// The two texts name the same address.
bool SameAddress(std::string_view a, std::string_view b);

}  // namespace velmora
