// The message list, the thread tree, the search and go-to in a real terminal on a
// generated demo home whose DEMO.JAM gets a reply thread: the list opens from the reader
// with the lastread message centred, moves, Enter opens the reader on the focused row,
// the thread window draws the tree with its box lines and jumps, a search for a Cyrillic
// word typed in capitals finds its message, and the go-to dialog goes to a position.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "msgbase/factory.h"
#include "platform/temp_dir_testutil.h"
#include "e2e/demo_home_testutil.h"
#include "tv/tmux_testutil.h"

namespace velmora {
namespace {

using testing::Quote;
using testing::TmuxPane;

struct ThreadMsg {
  const char* from;
  int32_t replyTo, replyFirst, replyNext;  // offsets from the first new number, -1 none
  const char* text;
};

// Appends the thread root, A (first reply, then B), C (answers A), B; returns the count
// of messages in the base afterwards.
int AddThread(const std::string& base) {
  std::unique_ptr<MsgBase> b;
  if (!OpenMsgBase("J" + base, b)) return 0;
  const int32_t first = b->GetHighMsgNum() + 1;
  const ThreadMsg msgs[] = {
      {"Root Poster", -1, 1, -1, "\x82 \xAB\xA5\xE1\xE3 \xA2\xA8\xA4\xA5\xAB\xA8 \xAC\xA5\xA4\xA2\xA5\xA4\xEC."},
      {"Anna Reply", 0, 2, 3, "First answer."},
      {"Carl Answer", 1, -1, -1, "Answer to Anna."},
      {"Boris Second", 0, -1, -1, "Second answer."},
  };
  for (const ThreadMsg& m : msgs) {
    auto num = [&](int32_t off) { return off < 0 ? 0 : first + off; };
    b->NewMsg();
    b->SetFrom(m.from);
    b->SetTo("All");
    b->SetSubj("Thread test");
    b->SetDate("12-27-26");
    b->SetTime("10:00:00");
    b->SetReplyTo(num(m.replyTo));
    b->SetReplyFirst(num(m.replyFirst));
    b->SetReplyNext(num(m.replyNext));
    b->SetAreaKind(AreaKind::kEcho);
    b->PutLine(m.text);
    if (b->SaveNewMsg() != 0) return 0;
  }
  const int count = b->GetMsgCount(true);
  CloseMsgBase(b);
  return count;
}

// The number before "/TOTAL]" of the list's indicator; 0 when not shown.
int IndicatorPosition(const std::string& screen, int total) {
  const std::string tail = "/" + std::to_string(total) + "]";
  const size_t at = screen.find(tail);
  if (at == std::string::npos) return 0;
  size_t from = at;
  while (from > 0 && screen[from - 1] >= '0' && screen[from - 1] <= '9') --from;
  return from == at ? 0 : std::stoi(screen.substr(from, at - from));
}

std::vector<std::string> Lines(const std::string& screen) {
  std::vector<std::string> out;
  size_t from = 0;
  for (size_t at = screen.find('\n'); at != std::string::npos; from = at + 1, at = screen.find('\n', from))
    out.push_back(screen.substr(from, at - from));
  return out;
}

TEST(MsgListE2E, ListThreadSearchAndGoTo) {
  ASSERT_EQ(std::system("command -v tmux >/dev/null"), 0) << "tmux is needed";
  velmora::testing::TempDir scratch;
  const std::string home = scratch / "home";
  const std::string gen = std::string(VELMORA_BUILD_DIR) + "/tools/velmora_demo_home " + Quote(home) + " " +
                          Quote(VELMORA_BUILD_DIR) + " " + Quote(VELMORA_SHARED_DIR) + " >/dev/null";
  ASSERT_EQ(std::system(gen.c_str()), 0);
  const int total = AddThread(home + "/jam/demo_jam");
  ASSERT_GT(total, 4);
  const std::string of = " of " + std::to_string(total) + " ";
  auto at = [&](int n) { return " " + std::to_string(n) + of; };

  TmuxPane pane(80, 25);
  ASSERT_TRUE(pane.WaitFor("P>"));
  pane.Literal("VELMORA=" + Quote(home) + " ASAN_OPTIONS=detect_leaks=0 " + VELMORA_BUILD_DIR +
               "/velmora -NOFE; echo RUN\"\"-ENDED");
  pane.Keys("Enter");
  ASSERT_TRUE(testing::WaitPastStartupScan(pane)) << pane.Capture();
  pane.Literal("demo.j");
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitFor(of)) << pane.Capture();

  // The list from the reader's View menu, centred on the message shown.
  pane.Keys("M-v");
  pane.Keys("l");
  const std::string tail = "/" + std::to_string(total) + "]";
  ASSERT_TRUE(pane.WaitFor(tail)) << pane.Capture();
  const std::string list = pane.Capture();
  const int start = IndicatorPosition(list, total);
  ASSERT_GT(start, 0) << list;
  if (start > 10 && total - start >= 10) {
    // The rows start under the frame on screen row 2; the focused one is the middle of
    // the page. After the frame's 3-byte glyph, the ordinal fills columns 2 to 6.
    const std::vector<std::string> lines = Lines(list);
    int frameRow = 0;
    while (frameRow < static_cast<int>(lines.size()) && lines[static_cast<size_t>(frameRow)].find("DEMO.JAM") == std::string::npos)
      ++frameRow;
    int rows = 0;
    while (frameRow + 1 + rows < static_cast<int>(lines.size()) &&
           lines[static_cast<size_t>(frameRow + 1 + rows)].rfind("\xE2\x95\x91", 0) == 0)
      ++rows;
    const std::string row = lines.at(static_cast<size_t>(frameRow + 1 + rows / 2));
    const std::string num = std::to_string(start);
    EXPECT_EQ(row.substr(4, 5), std::string(5 - num.size(), ' ') + num) << list;
  }
  pane.Keys("Down");
  pane.Keys("Down");
  ASSERT_TRUE(pane.WaitFor("[" + std::to_string(start + 2) + tail)) << pane.Capture();
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitFor(at(start + 2))) << pane.Capture();

  // The thread of the last message: the tree lines and a jump to Anna's reply.
  pane.Keys("C-End");
  ASSERT_TRUE(pane.WaitFor(at(total))) << pane.Capture();
  pane.Keys("M-v");
  pane.Keys("t");
  ASSERT_TRUE(pane.WaitFor("\xE2\x94\x94\xE2\x94\x80" "Boris Second")) << pane.Capture();
  const std::string tree = pane.Capture();
  EXPECT_NE(tree.find(" Root Poster"), std::string::npos) << tree;
  EXPECT_NE(tree.find("\xE2\x94\x9C\xE2\x94\x80" "Anna Reply"), std::string::npos) << tree;
  EXPECT_NE(tree.find("\xE2\x94\x82 \xE2\x94\x94\xE2\x94\x80" "Carl Answer"), std::string::npos) << tree;
  pane.Keys("Up");
  pane.Keys("Up");
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitFor(at(total - 2))) << pane.Capture();
  EXPECT_TRUE(pane.WaitFor("Anna Reply")) << pane.Capture();

  // Search the whole area for a Cyrillic word typed in capitals: the root holds it.
  pane.Keys("M-r");
  pane.Keys("s");
  ASSERT_TRUE(pane.WaitFor("Body text")) << pane.Capture();
  pane.Keys("Tab");
  pane.Literal("\xD0\x9C\xD0\x95\xD0\x94\xD0\x92\xD0\x95\xD0\x94\xD0\xAC");  // МЕДВЕДЬ
  pane.Keys("M-a");
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitFor(at(total - 3))) << pane.Capture();
  const std::string word = "\xD0\xBC\xD0\xB5\xD0\xB4\xD0\xB2\xD0\xB5\xD0\xB4\xD1\x8C";  // медведь
  EXPECT_TRUE(pane.WaitFor(word)) << pane.Capture();
  // The found word is highlighted: its colour starts and ends exactly around it.
  const std::string styled = pane.Output("capture-pane -e -p -t t");
  const size_t w = styled.find(word);
  ASSERT_NE(w, std::string::npos) << styled;
  EXPECT_EQ(styled[w - 1], 'm') << styled.substr(w > 40 ? w - 40 : 0, 80);
  EXPECT_EQ(styled.compare(w + word.size(), 2, "\x1b["), 0) << styled.substr(w, 80);

  // Go to the fifth message.
  pane.Keys("M-v");
  pane.Keys("g");
  ASSERT_TRUE(pane.WaitFor("Position")) << pane.Capture();
  pane.Literal("5");
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitFor(at(5))) << pane.Capture();

  pane.Keys("Escape");
  ASSERT_TRUE(pane.WaitGone(of)) << pane.Capture();
  pane.Keys("M-x");
  ASSERT_TRUE(pane.WaitFor("RUN-ENDED")) << pane.Capture();
}

}  // namespace
}  // namespace velmora
