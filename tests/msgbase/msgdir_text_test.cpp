// Display lines of *.MSG texts as MsgDirBase reads them: the shared line contract with
// this format's rules (TAB expanded, NUL and LF skipped, 8Dh kept, at most 254
// characters, a line built from at most 255 bytes of the text).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "msgbase/msgdir/msgdir_base.h"
#include "msgbase/msgdir/msgdir_format.h"
#include "platform/temp_dir_testutil.h"

namespace velmora {
namespace {

using namespace std::string_literals;

// Stores `text` as 1.msg (behind an empty header) and reads all its lines.
std::vector<std::string> LinesOf(const std::string& text, int32_t max_len,
                                 bool show_kludges = false,
                                 std::vector<bool>* wrapped = nullptr) {
  testing::TempDir dir;
  testing::PutFile(dir / "lastread", "");
  testing::PutFile(dir / "1.msg", std::string(msgdir::kHeaderSize, '\0') + text);
  MsgDirBase base(2);
  base.SetPath(dir.path());
  EXPECT_EQ(base.Open(), 0);
  base.SeekMsg(1);
  base.ReadHeader(false);
  base.ReadText();
  base.ShowKludges = show_kludges;
  std::vector<std::string> lines;
  for (int i = 0; i < 100 && !base.EndOfText(); ++i) {
    lines.push_back(base.GetLine(max_len));
    if (wrapped) wrapped->push_back(base.LineWrapped());
  }
  return lines;
}

TEST(MsgDirLines, FollowTheLineRulesOfThisFormat) {
  const struct {
    std::string text;
    int32_t max_len;
    std::vector<std::string> lines;
  } cases[] = {
      {"one\rtwo\r\0"s, 79, {"one", "two"}},                     // the end NUL: no line
      {"lf\r\nnul\0here\r"s, 79, {"lf", "nulhere"}},             // LF and NUL skipped
      {"\x8d\xa5\xe2\r", 79, {"\x8d\xa5\xe2"}},                 // 8Dh is kept
      {"\tx\ty\r", 79, {" x        y"}},                         // first TAB 1, later 8
      {"aaa bbb ccc", 6, {"aaa ", "bbb ", "ccc"}},               // wrapped after blanks
      {"aaa  bbb", 4, {"aaa ", "bbb"}},                          // one blank dropped
      {"abcdefghij\r", 4, {"abcd", "efgh", "ij"}},               // no blank: hard cut
      {"abcd\r", 4, {"abcd"}},                                   // exactly full, then CR
      {"no end", 79, {"no end"}},                                // last line without CR
      {std::string(300, 'x'), 300, {std::string(254, 'x'), std::string(46, 'x')}},
      // A line is built from 255 bytes at most: skipped NULs count.
      {std::string(10, '\0') + std::string(250, 'x'), 254,
       {std::string(245, 'x'), std::string(5, 'x')}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LinesOf(c.text, c.max_len), c.lines) << c.text.substr(0, 20);
  }
}

TEST(MsgDirLines, KludgeLinesStayWholeUnlessShown) {
  const std::string kludge = "\x01" + std::string(149, 'k') + "\r";
  EXPECT_EQ(LinesOf(kludge, 79), std::vector<std::string>{kludge.substr(0, 150)});
  EXPECT_EQ(LinesOf(kludge, 79, /*show_kludges=*/true).size(), 2u);
}

TEST(MsgDirLines, ReportWhetherTheLineEndedAtCr) {
  std::vector<bool> wrapped;
  EXPECT_EQ(LinesOf("abc def ghi\rend", 8, false, &wrapped),
            (std::vector<std::string>{"abc def ", "ghi", "end"}));
  EXPECT_EQ(wrapped, (std::vector<bool>{true, false, true}));
}

}  // namespace
}  // namespace velmora
