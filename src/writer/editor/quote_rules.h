// The FidoNet quote rules the editor follows when it wraps, splits and joins lines. A
// quoted line holds a '>' among its first seven characters (IsQuoteLine, strutil.h),
// as in " AB> text" or ">> text".
//
//   QuoteRunEnd(" AB>> text") -> 5   (one past the run of '>' that starts at the first)
//   WrapQuotePrefix(" AB>> text") -> " AB>>"
//   WrapQuotePrefix(">>>")        -> ">>"  (a run that ends the line loses its last '>')
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velmora {

// One past the run of adjacent '>' that begins at the line's first '>'; 0 without one.
size_t QuoteRunEnd(std::string_view line);

// The quote prefix that word wrap carries to the next line: the text before the first
// position, counting from the first '>', that either holds no '>' or is the line's last
// position. A line that is a single '>' has an empty prefix.
std::string WrapQuotePrefix(std::string_view line);

// The number of blanks the line starts with.
size_t LeadingBlanks(std::string_view line);

}  // namespace velmora
