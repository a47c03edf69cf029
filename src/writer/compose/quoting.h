// Quoting the answered message and the rewrap of the composed body: a line becomes
// " JS> line" (JS the initials of the sender), a quoted line gets one more ">", and
// RewrapQuotes makes every line at most 79 characters, letting a quoted paragraph flow on
// into its next line of the same prefix. Tearlines and origin lines are never cut.
//
//   TextLineCollection quotes(50, 50);
//   QuoteLines(*ctx.TextLines, QuoteInitials(ctx.OrigHeader.FromName), quotes);
//   RewrapQuotes(body, &marks);
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

class TextLineCollection;

inline constexpr size_t kWrapWidth = 79;

// The first character of the trimmed name and, when it holds a blank, the character
// after its last blank ("John Smith" JS, "John" J); empty for an empty name.
std::string QuoteInitials(std::string_view fromName);

// One line as a quote: empty stays empty; with a ">" among its first seven characters
// one more ">" goes in before the first; otherwise " ", the initials, "> " and the line.
std::string QuoteLine(std::string_view line, std::string_view initials);
void QuoteLines(const TextLineCollection& text, std::string_view initials, TextLineCollection& quotes);

// The quote prefix of a line: up to and including the character after the run of ">"
// that holds the last ">" among its first eight characters; empty with none.
std::string RewrapPrefix(std::string_view line);

// A tearline ("---") or an origin line (" * Origin:"): kept whole by the rewrap.
bool IsEndLine(std::string_view line);

// Rewraps the body in place. marks, when given, runs beside the lines (one per line) and
// follows them: a line of the result is marked when a marked line went into it.
void RewrapQuotes(TextLineCollection& body, std::vector<uint8_t>* marks = nullptr);

}  // namespace velmora
