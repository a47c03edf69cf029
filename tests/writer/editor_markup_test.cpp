// The colours of editor rows: quotes by the parity of their run of '>', tag, tear and
// origin lines only near the end of the text, control lines, and the markup spans.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "writer/editor/editor_markup.h"

namespace velmora {
namespace {

// The entries of a row as one character per cell: '.' text, 'q'/'Q' odd/even quote,
// 't' tagline, 'r' tearline, 'o' origin, 'c' control, '1'..'7' markup.
std::string Shape(const std::string& line, int32_t line_no = 1, int32_t count = 100) {
  std::string out;
  for (uint8_t e : RowColorEntries(line, line_no, count, 0, static_cast<int>(line.size()))) {
    switch (e) {
      case kEdColorText: out += '.'; break;
      case kEdColorQuoteOdd: out += 'q'; break;
      case kEdColorQuoteEven: out += 'Q'; break;
      case kEdColorTagline: out += 't'; break;
      case kEdColorTearline: out += 'r'; break;
      case kEdColorOrigin: out += 'o'; break;
      case kEdColorControl: out += 'c'; break;
      default: out += static_cast<char>('1' + e - kEdColorMarkupFirst); break;
    }
  }
  return out;
}

TEST(EditorMarkup, RowColours) {
  struct Case { std::string line; int32_t line_no, count; std::string shape; };
  const Case cases[] = {
      {"> one", 1, 100, "qqqqq"},
      {">> two", 1, 100, "QQQQQQ"},
      {" XY>>> three", 1, 100, "qqqqqqqqqqqq"},
      {"no quote here > late", 1, 100, std::string(20, '.')},
      {"---", 97, 100, "rrr"},
      {"--- tear", 97, 100, "rrrrrrrr"},
      {"--- tear", 96, 100, "........"},          // not within the last four lines
      {"---x", 100, 100, "...."},
      {"... tag", 100, 100, "ttttttt"},
      {" * Origin", 100, 100, "ooooooooo"},
      {"\x01MSGID: 1", 1, 100, "ccccccccc"},
  };
  for (const Case& c : cases) EXPECT_EQ(Shape(c.line, c.line_no, c.count), c.shape) << c.line;
}

TEST(EditorMarkup, MarkupSpans) {
  struct Case { std::string line; std::string shape; };
  const Case cases[] = {
      {"a *bold* b", "..111111.."},
      {"a*b*c", "....."},                       // inside a word: no markup
      {"*ab*c", "....."},                       // a word character after the close
      {"x /it/ y", "..2222.."},
      {"*/both/* z", "33333333.."},
      {"/*both*/ z", ".........."},             // opened as "/*": no colour
      {"_under_", "4444444"},
      {"_snake_case_name_", "44444444444444444"},  // inner underscores keep it open
      {"*_x_*", "55555"},
      {"* not *", "......."},                   // a blank after the opening run
      {"q *a * b*", "........."},               // a blank before the closing run
  };
  for (const Case& c : cases) EXPECT_EQ(Shape(c.line), c.shape) << c.line;
  EXPECT_EQ(MarkupColorEntry("*/_"), 163);
  EXPECT_EQ(MarkupColorEntry("_*"), 0);
}

}  // namespace
}  // namespace velmora
