// Quoting and the rewrap: the quote rule, initials of every kind of name, the glue of a
// cut quote line to its next line, long unprefixed lines, tearlines and origins kept
// whole, and the marks that follow the lines.
#include <gtest/gtest.h>

#include <memory>

#include "core/textlines.h"
#include "writer/compose/quoting.h"

namespace velmora {
namespace {

std::unique_ptr<TextLineCollection> Lines(std::initializer_list<std::string> lines) {
  auto t = std::make_unique<TextLineCollection>(10, 10);
  for (const std::string& l : lines) t->Insert(NewStr(l));
  return t;
}

std::vector<std::string> Texts(const TextLineCollection& t) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < t.Count(); ++i) out.push_back(t.Line(i));
  return out;
}

// Only the first and the last word give a letter, so "Ivan Ivanovich Petrov" is "IP". Blanks
// around a name add nothing, and a name of blanks alone gives an empty string.
TEST(Quoting, InitialsOfEveryKindOfName) {
  const std::pair<const char*, const char*> cases[] = {
      {"John Smith", "JS"}, {"John", "J"}, {"", ""}, {"   ", ""}, {"John Smith ", "JS"},
      {" John", "J"},       {"Ivan Ivanovich Petrov", "IP"},
  };
  for (const auto& [name, initials] : cases) EXPECT_EQ(QuoteInitials(name), initials) << "[" << name << "]";
  EXPECT_EQ(QuoteLine("Hello", QuoteInitials("")), " > Hello");
}

// Fresh text gets a blank, the initials and ">". A line that is already a quote keeps its own
// prefix and gains one ">", so the earlier author's initials survive. Empty lines stay empty.
TEST(Quoting, QuoteRule) {
  auto text = Lines({"Hello", "", "JS> old", " AB>> older", "a > b"});
  TextLineCollection quotes(10, 10);
  QuoteLines(*text, "JS", quotes);
  EXPECT_EQ(Texts(quotes), (std::vector<std::string>{" JS> Hello", "", "JS>> old", " AB>>> older", "a >> b"}));
}

TEST(Quoting, PrefixOfQuoteLines) {
  EXPECT_EQ(RewrapPrefix(" JS> Hello"), " JS> ");
  EXPECT_EQ(RewrapPrefix(" JS>> old"), " JS>> ");
  EXPECT_EQ(RewrapPrefix(" JS>"), " JS>");
  EXPECT_EQ(RewrapPrefix("plain text > later"), "");
  // A line of quote signs alone is all prefix, even when it is longer than the wrap width.
  EXPECT_EQ(RewrapPrefix(std::string(100, '>')), std::string(100, '>'));
}

// The first line has 5 + 79 = 84 characters. It is cut after its blank, at 76, and the word left
// over goes in front of the next line's text under a single prefix. The empty line keeps "other"
// out of the join.
TEST(Rewrap, CutQuoteLineJoinsItsNextLineWithOneBlank) {
  const std::string long79 = std::string(70, 'a') + " bbbbbbbb";  // 79 characters
  auto bodyp = Lines({" JS> " + long79, " JS> next words", "", " JS> other"});
  TextLineCollection& body = *bodyp;
  RewrapQuotes(body);
  EXPECT_EQ(Texts(body), (std::vector<std::string>{" JS> " + std::string(70, 'a') + " ", " JS> bbbbbbbb next words",
                                                   "", " JS> other"}));
  for (int32_t i = 0; i < body.Count(); ++i) EXPECT_LE(body.Line(i).size(), kWrapWidth);
}

TEST(Rewrap, LongPlainLineAndEndLines) {
  const std::string words = [] {
    std::string s;
    while (s.size() < 120) s += "word ";
    return s.substr(0, 120);
  }();
  // The tearline (94 characters) and the origin (105) are both over the width but must come out in
  // one piece, so four lines become 2 + 1 + 1 + 2 = 6.
  const std::string tear = "--- " + std::string(90, 't');
  const std::string origin = " * Origin: " + std::string(80, 'o') + " (2:5020/1042)";
  auto bodyp = Lines({words, tear, origin, std::string(120, 'x')});
  TextLineCollection& body = *bodyp;
  RewrapQuotes(body);
  const auto t = Texts(body);
  ASSERT_EQ(t.size(), 6u);
  EXPECT_LE(t[0].size(), kWrapWidth);
  // The blank at the cut stays in the text, so the two pieces join back into the original.
  EXPECT_EQ(t[0] + t[1], words);
  EXPECT_EQ(t[2], tear);
  EXPECT_EQ(t[3], origin);
  EXPECT_EQ(t[4].size(), 78u);  // no blank to cut at
  EXPECT_EQ(t[4] + t[5], std::string(120, 'x'));
}

// Splitting the first line pushes "mark here" down from index 2, so the marks must grow with the
// body and move along with their lines.
TEST(Rewrap, MarksFollowTheirLines) {
  auto bodyp = Lines({" JS> " + std::string(100, 'q'), "", "mark here", "last"});
  std::vector<uint8_t> marks{0, 0, 1, 0};
  TextLineCollection& body = *bodyp;
  RewrapQuotes(body, &marks);
  ASSERT_EQ(marks.size(), static_cast<size_t>(body.Count()));
  for (int32_t i = 0; i < body.Count(); ++i) EXPECT_EQ(marks[static_cast<size_t>(i)] != 0, body.Line(i) == "mark here");
}

}  // namespace
}  // namespace velmora
