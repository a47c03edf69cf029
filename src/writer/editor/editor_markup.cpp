// The colours of an editor row; see editor_markup.h.
#include "writer/editor/editor_markup.h"

#include <algorithm>

#include "tv/base/cp866.h"
#include "core/strutil.h"
#include "writer/editor/quote_rules.h"

namespace velmora {

namespace {

bool MarkupChar(char c) { return c == '*' || c == '/' || c == '_'; }

// Whole-row colours: quotes, the last four lines' tag, tear and origin lines, control lines.
uint8_t RowEntry(const std::string& line, int32_t line_no, int32_t line_count) {
  uint8_t entry = kEdColorText;
  if (IsQuoteLine(line)) {
    const size_t first = line.find('>');
    const size_t run = QuoteRunEnd(line) - first;
    entry = run % 2 == 1 ? kEdColorQuoteOdd : kEdColorQuoteEven;
  }
  if (line_no > line_count - 4) {
    auto marked = [&line](const char* mark) {
      return line.compare(0, 3, mark) == 0 && (line.size() == 3 || line[3] == ' ');
    };
    if (marked("...")) entry = kEdColorTagline;
    if (marked("---")) entry = kEdColorTearline;
    if (line.compare(0, 3, " * ") == 0) entry = kEdColorOrigin;
  }
  if (!line.empty() && line[0] == '\x01') entry = kEdColorControl;
  return entry;
}

// Markup spans over the visible part V: a run of "*", "/", "_" opens at the start of V
// or after a character that is no word character, when no blank follows it; a run of
// the same characters (in any order) closes it when no blank stands before it and no
// word character after it. The span gets the colour its opening run names as typed.
void ApplyMarkup(const std::string& v, std::vector<uint8_t>& cells) {
  std::string open;
  size_t open_at = 0;
  for (size_t i = 0; i < v.size();) {
    if (!MarkupChar(v[i])) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < v.size() && MarkupChar(v[end])) ++end;
    std::string run = v.substr(i, end - i);
    const bool blank_after = end < v.size() && v[end] == ' ';
    std::string a = open, b = run;
    if (!open.empty() && i > 0 && v[i - 1] != ' ' && (end >= v.size() || !IsWordChar(v[end])) &&
        SameCharSet(a, b)) {
      if (const uint8_t entry = MarkupColorEntry(open))
        std::fill(cells.begin() + static_cast<long>(open_at), cells.begin() + static_cast<long>(end), entry);
      open.clear();
    } else if (!open.empty() && run == "_" && !blank_after) {
      // An underscore inside a span (a name) leaves it open.
    } else if ((i == 0 || !IsWordChar(v[i - 1])) && !blank_after) {
      open = run;
      open_at = i;
    } else {
      open.clear();
    }
    i = end;
  }
}

}  // namespace

uint8_t MarkupColorEntry(const std::string& run) {
  static const char* const kRuns[] = {"*", "/", "*/", "_", "*_", "/_", "*/_"};
  for (uint8_t i = 0; i < 7; ++i)
    if (run == kRuns[i]) return static_cast<uint8_t>(kEdColorMarkupFirst + i);
  return 0;
}

std::vector<uint8_t> RowColorEntries(const std::string& line, int32_t line_no, int32_t line_count,
                                     int32_t scroll_x, int width) {
  std::vector<uint8_t> cells(static_cast<size_t>(std::max(width, 0)), RowEntry(line, line_no, line_count));
  std::string visible;
  if (scroll_x >= 0 && static_cast<size_t>(scroll_x) < line.size())
    visible = line.substr(static_cast<size_t>(scroll_x), static_cast<size_t>(std::max(width, 0)));
  ApplyMarkup(visible, cells);
  return cells;
}

}  // namespace velmora
