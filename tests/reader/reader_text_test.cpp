// The UI-free parts of the reader: kludge names, line formatting and emphasis, the header
// information row, the city lookup.
#include <gtest/gtest.h>

#include "reader/header_layout.h"
#include "reader/kludge_lines.h"
#include "reader/msg_line_format.h"

namespace velmora {
namespace {

// A name counts as found only if the character after it ends the word, so REPLYADDR and REPLYTO
// are not taken for REPLY. A name that brings its own colon, such as AREA:, is already complete
// and may be followed by anything.
TEST(KludgeLines, NamesMatchOnlyWhenFollowedByColonBlankOrEnd) {
  // Some literals are split after \x01 because a hex escape takes in each hex digit that follows.
  // The F of FLAGS or the A of AREA would become part of the number, while R, G, P and M are no
  // hex digits.
  struct Case {
    const char* line;
    const char* name;
    bool match;
  } cases[] = {
      {"\x01REPLY: 2:5020/1 1234abcd", "REPLY", true},
      {"\x01REPLY 2:5020/1", "REPLY", true},
      {"\x01REPLY", "REPLY", true},
      {"\x01REPLYADDR 2:5020/1", "REPLY", false},
      {"\x01REPLYTO 2:5020/1 UUCP", "REPLY", false},
      {"\x01GIFFY: x", "GIF", false},
      {"\x01GIF: pic.gif", "GIF", true},
      {"\x01" "FLAGS HLD DIR", "FLAGS", true},
      {"\x01" "FLAGSHIP x", "FLAGS", false},
      {"\x01" "AREA:RU.GENERAL", "AREA:", true},
      {"REPLY: plain", "REPLY", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsKludgeNamed(c.line, c.name), c.match) << c.line;
  // The tail starts right after the name: the blank after FLAGS stays, and a colon that belongs to
  // the name goes with it.
  EXPECT_EQ(KludgeTail("\x01" "FLAGS HLD DIR"), " HLD DIR");
  EXPECT_EQ(KludgeTail("\x01" "AREA:RU.GENERAL"), "RU.GENERAL");
  // Unlike IsKludgeNamed, which refuses "REPLY: plain", this check accepts the name with or
  // without the leading \x01.
  EXPECT_TRUE(IsHiddenLine("\x01PID: Velmora", "PID"));
  EXPECT_TRUE(IsHiddenLine("PID: plain", "PID"));
  EXPECT_FALSE(IsHiddenLine("\x01MSGID: 2:5020/1 1", "PID"));
}

// Renders a formatted line as text plus one letter per cell for the colours the tests
// care about, so that a case reads as it would look.
std::string Cells(const FormattedLine& f, size_t n) {
  std::string s;
  for (size_t i = 0; i < n && i < f.colors.size(); ++i) {
    const uint8_t c = f.colors[i];
    // Digits are the distance from kTextKludge, and combined styles add up: bold is 1, italic 2
    // and underline 4, so bold italic reads 3 and bold underline 5.
    s += c == kTextNormal ? '.' : c == kTextKludge ? 'k' : static_cast<char>('0' + (c - kTextKludge));
  }
  return s;
}

// Mode 0 hides the markers and colours the span, mode 1 keeps the markers and colours them too,
// mode 2 shows the line plain. The # pair differs: it is coloured in mode 0 but left plain in mode
// 1.
TEST(MsgLineFormat, EmphasisInEveryModeLeavesTheLineUntouched) {
  struct Case {
    const char* line;
    uint8_t mode;
    const char* text;
    const char* cells;
  } cases[] = {
      {"a *bold* b", 0, "a bold b", "..1111.."},
      {"a *bold* b", 1, "a *bold* b", "..111111.."},
      {"a *bold* b", 2, "a *bold* b", ".........."},
      {"a #hash# b", 0, "a hash b", "..kkkk.."},
      {"a #hash# b", 1, "a #hash# b", ".........."},
      {"x /it/ _un_", 0, "x it un", "..22.44"},
      {"*/both/*", 0, "both", "3333"},
      {"*_bu_* z", 0, "bu z", "55.."},
      {"a*b* c", 0, "a*b* c", "......"},       // opener inside a word
      {"* no*", 0, "* no*", "....."},          // opener before a blank
      {"_one_two three_", 0, "one_two three", "4444444444444"},  // '_' inside the span
      {"*a* *b*", 0, "a b", "1.1"},
  };
  for (const Case& c : cases) {
    const std::string line = c.line;
    const std::string copy = line;
    // The second pass must give the same result from the same string, which would fail if the
    // first had cut the markers out of it.
    for (int pass = 0; pass < 2; ++pass) {
      FormattedLine f = FormatMsgLine(line, LinePlace{0, 10, 10}, c.mode, 0);
      EXPECT_EQ(f.text, c.text) << c.line << " mode " << int(c.mode);
      EXPECT_EQ(Cells(f, f.text.size()), c.cells) << c.line << " mode " << int(c.mode);
    }
    EXPECT_EQ(line, copy);
  }
}

TEST(MsgLineFormat, LineKindsPaintTheWholeWidth) {
  // Mode 2 keeps emphasis out of the result, and the width of 20 makes cell 19 valid even for a
  // line of six characters.
  auto color = [](const char* line, LinePlace place) {
    return FormatMsgLine(line, place, 2, 20).colors;
  };
  const LinePlace mid{0, 20, 20};
  EXPECT_EQ(color(">> two", mid)[19], kTextQuoteEven);
  EXPECT_EQ(color("> > one", mid)[0], kTextQuoteOdd);
  // Cell 5 is the x after the marker, so initials before the > still make the whole line a quote
  // of the first level.
  EXPECT_EQ(color(" AB> x", mid)[5], kTextQuoteOdd);
  EXPECT_EQ(color("\x01PID: x", mid)[19], kTextKludge);
  // End lines: only within the last five lines and from the line before the tearline.
  EXPECT_EQ(color("... tag", LinePlace{7, 10, 9})[0], kTextTagline);
  // The first number of LinePlace counts from 0 and the last from 1: here index 8 is the tearline,
  // given as 9. The tagline above it has index 7.
  EXPECT_EQ(color("--- Velmora", LinePlace{8, 10, 9})[0], kTextTearline);
  EXPECT_EQ(color(" * Origin: x", LinePlace{9, 10, 9})[0], kTextOrigin);
  // This line is the tearline by its number, but index 0 of 10 lies outside the last five lines (5
  // to 9), so it stays normal text.
  EXPECT_EQ(color("--- x", LinePlace{0, 10, 1})[0], kTextNormal);
  EXPECT_EQ(color("... early", LinePlace{4, 10, 9})[0], kTextNormal);
  // A quote with hidden markers keeps its colour to the end of the width.
  FormattedLine q = FormatMsgLine("> *x*", mid, 0, 20);
  EXPECT_EQ(q.text, "> x");
  EXPECT_EQ(q.colors.size(), 20u);
  EXPECT_EQ(q.colors[19], kTextQuoteOdd);
}

// An entry is slot:start with an optional :end. Without an end the slot's own width applies: 65 +
// 12 gives 77 for slot 1, and 10 + 7 gives 17 for slot 2. At 70, slot 1 would reach 82 and is
// reported as absent.
TEST(HeaderLayout, LineUnderHeaderValues) {
  struct Case {
    const char* setting;
    int slot;
    bool present;
    int start, end;
    bool autoWidth;
  } cases[] = {
      {"1:65", kFieldPrevNext, true, 65, 77, false},
      {"1:70", kFieldPrevNext, false, 0, 0, false},
      {"2:10", kFieldSize, true, 10, 17, false},
      {"2:10:30", kFieldSize, true, 10, 30, false},
      {"7:0:79", kFieldPercent, true, 0, 79, true},
      {"1:65 5:2:20", kFieldAreaKludge, true, 2, 20, false},
      {"1:65", kFieldSize, false, 0, 0, false},
  };
  for (const Case& c : cases) {
    const FieldColumns f = ParseLineUnderHeader(c.setting).fields[static_cast<size_t>(c.slot)];
    EXPECT_EQ(f.present, c.present) << c.setting;
    // The zero columns of the absent cases are only fillers, so they are not compared.
    if (!c.present) continue;
    EXPECT_EQ(f.startCol, c.start) << c.setting;
    EXPECT_EQ(f.endCol, c.end) << c.setting;
    EXPECT_EQ(f.autoWidth, c.autoWidth) << c.setting;
  }
  // Slot 4 carries a fill character where the other entries have columns.
  const HeaderLayout fill = ParseLineUnderHeader("1:65 4:\xC4");
  EXPECT_TRUE(fill.hasFill);
  EXPECT_EQ(fill.fillChar, '\xC4');
  // Placing: fixed width pads; a right-aligned field ends at its end column.
  PlacedField size = PlaceField(ParseLineUnderHeader("2:10").fields[kFieldSize], "123");
  // Columns 10 to 17 give seven cells; the brackets take two, so the value is padded to five.
  EXPECT_EQ(size.text, "[123  ]");
  PlacedField pct = PlaceField(ParseLineUnderHeader("7:0:79").fields[kFieldPercent], "42%");
  EXPECT_EQ(pct.text, "[42%]");
  // The bracketed text is five cells wide and the end column is exclusive: 79 - 5 = 74.
  EXPECT_EQ(pct.startCol, 74);
  EXPECT_EQ(pct.endCol, 79);
}

// The arguments act as top line, line count and page height, and the result is top * 100 / (count
// - height): 40 of 80 gives 50. A top past the last page is capped at 100, and a text shorter than
// the page gives 100 at once, where the divisor would be negative.
TEST(HeaderLayout, ScrollPercent) {
  EXPECT_EQ(ScrollPercent(0, 100, 20), 0);
  EXPECT_EQ(ScrollPercent(40, 100, 20), 50);
  EXPECT_EQ(ScrollPercent(80, 100, 20), 100);
  EXPECT_EQ(ScrollPercent(90, 100, 20), 100);
  EXPECT_EQ(ScrollPercent(0, 5, 20), 100);
  EXPECT_EQ(ScrollPercent(0, 21, 20), 0);
}

// The first line contains "2:5020/1" one character in, so a search not tied to line starts would
// answer Faraway for 2:5020/1.
TEST(HeaderLayout, CityLookupMatchesKeysAtALineStart) {
  const std::string city =
      "12:5020/1 Faraway\r\n"
      "2:5020 Moscow region\r\n"
      "2:5020/1 /MO Moscow;x\n"
      "2:5030/7   /SPB;Saint Petersburg\n"
      "2:5040/3 Kazan";
  // The full address wins although the line for its whole net comes earlier. The /MO mark is
  // dropped up to the blank, and a semicolon after that belongs to the city.
  EXPECT_EQ(CityLookup(city, 2, 5020, 1), "Moscow;x");
  // Node 99 has no line of its own and falls back to the net's entry; the CR of the line end is
  // not part of the answer.
  EXPECT_EQ(CityLookup(city, 2, 5020, 99), "Moscow region");
  EXPECT_EQ(CityLookup(city, 12, 5020, 1), "Faraway");
  EXPECT_EQ(CityLookup(city, 2, 5030, 7), "Saint Petersburg");
  // The last line has no line end, so the end of the text must close the value too.
  EXPECT_EQ(CityLookup(city, 2, 5040, 3), "Kazan");
  EXPECT_EQ(CityLookup(city, 3, 1, 1), "Unknown");
  EXPECT_EQ(CityLookup("", 2, 5020, 1), "Unknown");
}

}  // namespace
}  // namespace velmora
