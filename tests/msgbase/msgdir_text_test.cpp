// Display lines cut from a *.MSG text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "msgbase/msgdir/msgdir_text.h"

namespace velmora::msgdir {
namespace {

using namespace std::string_literals;

// Cuts a whole text into lines as a reader would, chunk by chunk.
std::vector<std::string> AllLines(const std::string& text, size_t max_len,
                                  bool show_kludges = false) {
  std::vector<std::string> lines;
  size_t pos = 0;
  bool wrapped = false;
  while (pos < text.size()) {
    LineCut c = CutMsgDirLine(std::string_view(text).substr(pos, kLineChunk), max_len,
                              wrapped, show_kludges, 8);
    lines.push_back(c.line);
    pos += c.used;
    wrapped = !c.ended_at_cr;
  }
  return lines;
}

TEST(CutMsgDirLine, FollowsTheLineRulesOfThisFormat) {
  const struct {
    std::string text;
    size_t max_len;
    std::vector<std::string> lines;
  } cases[] = {
      {"one\rtwo\r", 79, {"one", "two"}},
      {"lf\r\nnul\0here\r"s, 79, {"lf", "nulhere"}},             // LF and NUL skipped
      {"\x8d\xa5\xe2\r", 79, {"\x8d\xa5\xe2"}},                 // 8Dh is kept
      {"\tx\ty\r", 79, {" x        y"}},                         // first TAB 1, later 8
      {"aaa bbb ccc", 6, {"aaa ", "bbb ", "ccc"}},               // wrapped after blanks
      {"aaa  bbb", 4, {"aaa ", "bbb"}},                          // one blank dropped
      {"abcdefghij\r", 4, {"abcd", "efgh", "ij"}},               // no blank: hard cut
      {"no end", 79, {"no end"}},                                // last line without CR
      {std::string(300, 'x'), 254, {std::string(254, 'x'), std::string(46, 'x')}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AllLines(c.text, c.max_len), c.lines) << c.text;
  }
}

TEST(CutMsgDirLine, KeepsKludgeLinesWholeUnlessShown) {
  const std::string kludge = "\x01" + std::string(149, 'k') + "\r";
  EXPECT_EQ(AllLines(kludge, 79), std::vector<std::string>{kludge.substr(0, 150)});
  EXPECT_EQ(AllLines(kludge, 79, /*show_kludges=*/true).size(), 2u);
}

TEST(CutMsgDirLine, ReportsWhetherTheLineEndedAtCr) {
  LineCut c = CutMsgDirLine("abc def ghi\r", 8, false, false, 8);
  EXPECT_EQ(c.line, "abc def ");
  EXPECT_FALSE(c.ended_at_cr);
  EXPECT_EQ(c.used, 8u);
  c = CutMsgDirLine("ghi\r", 8, true, false, 8);
  EXPECT_TRUE(c.ended_at_cr);
  EXPECT_EQ(c.used, 4u);
}

}  // namespace
}  // namespace velmora::msgdir
