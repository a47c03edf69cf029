// The quote rules of wrapping, splitting and joining; see quote_rules.h.
#include "writer/editor/quote_rules.h"

namespace velmora {

size_t QuoteRunEnd(std::string_view line) {
  size_t first = line.find('>');
  if (first == std::string_view::npos) return 0;
  // Only adjacent '>' count: "> > a" gives 1, since the blank ends the run.
  size_t end = first;
  while (end < line.size() && line[end] == '>') ++end;
  return end;
}

std::string WrapQuotePrefix(std::string_view line) {
  size_t p = line.find('>');
  if (p == std::string_view::npos) return {};
  while (p + 1 < line.size() && line[p] == '>') ++p;
  return std::string(line.substr(0, p));
}

size_t LeadingBlanks(std::string_view line) {
  size_t n = line.find_first_not_of(' ');
  // A line of nothing but blanks counts in full, and an empty one gives 0. A tab is not a blank
  // here and ends the count.
  return n == std::string_view::npos ? line.size() : n;
}

}  // namespace velmora
