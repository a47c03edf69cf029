// Copying in a real terminal on a generated demo home: in DEMO.JAM's reader the user
// picks "Copy or move" from the reader's menu, types "demo.a" and marks DEMO.ASCII with
// Space, types "demo.m" and marks DEMO.MSG, and presses Enter. Both area rows count one
// more; each target's newest message holds the source's subject and text under a MSGID
// of its own, and the news server serves the JAM copy with them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "interop/jam_peer_testutil.h"
#include "msgbase/factory.h"
#include "platform/temp_dir_testutil.h"
#include "reader/copy_one_msg.h"
#include "tv/tmux_testutil.h"

namespace velmora {
namespace {

using testing::Quote;
using testing::TmuxPane;

// The Msgs column of an area's row in the left panel; -1 when the row is not shown.
int MsgsOf(const std::string& screen, const std::string& tag) {
  const size_t row = screen.find("\xE2\x95\x91" + tag + " ");  // after the frame's ║
  if (row == std::string::npos) return -1;
  const size_t bar = screen.find("\xE2\x94\x82", row);        // the first │
  if (bar == std::string::npos) return -1;
  // Not counted yet: "-".
  const std::string cell = screen.substr(bar + 3, 5);
  const size_t digit = cell.find_first_of("0123456789");
  return digit == std::string::npos ? -1 : std::atoi(cell.c_str() + digit);
}

// Polls the pane (up to a minute) until both rows show counts that `ok` accepts; the
// last screen seen.
template <class Ok>
std::string WaitForCounts(const TmuxPane& pane, Ok ok) {
  std::string screen;
  for (int i = 0; i < 600; ++i) {
    screen = pane.Capture();
    if (ok(MsgsOf(screen, "DEMO.ASCII"), MsgsOf(screen, "DEMO.MSG"))) break;
    ::usleep(100 * 1000);
  }
  return screen;
}

// The "N of M" of the reader's first row ("Msg  :  11 of 46"); empty when not shown.
std::string ShownPosition(const std::string& screen) {
  const size_t at = screen.find("Msg  :  ");
  if (at == std::string::npos) return {};
  const size_t end = screen.find_first_not_of("0123456789 of", at + 8);
  std::string text = screen.substr(at + 8, end - at - 8);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text.find(" of ") == std::string::npos ? std::string() : text;
}

// The lastread pointer of the first .jlr record: the message the reader showed.
uint32_t JlrLastRead(const std::string& base) {
  std::ifstream in(base + ".jlr", std::ios::binary);
  unsigned char rec[16] = {};
  if (!in.read(reinterpret_cast<char*>(rec), sizeof rec)) return 0;
  return rec[8] | (uint32_t(rec[9]) << 8) | (uint32_t(rec[10]) << 16) | (uint32_t(rec[11]) << 24);
}

// Message `n` of a base (-2: the highest), read whole.
SourceMsg ReadMsg(const std::string& spec, int32_t n) {
  SourceMsg m;
  std::unique_ptr<MsgBase> b;
  if (!OpenMsgBase(spec, b)) return m;
  b->SeekMsg(n);
  if (b->MsgFound()) ReadSourceMsg(*b, m);
  CloseMsgBase(b);
  return m;
}

std::vector<std::string> TextLines(const SourceMsg& m) {
  std::vector<std::string> out;
  for (const std::string& l : m.Lines)
    if ((l.empty() || l[0] != '\x01') && l.rfind(" * Origin:", 0) != 0) out.push_back(l);
  return out;
}

std::string MsgIdOf(const SourceMsg& m) {
  for (const std::string& l : m.Lines)
    if (l.rfind("\x01MSGID: ", 0) == 0) return l.substr(8);
  return {};
}

TEST(CopyE2E, MarkTwoAreasInThePickerAndBothHoldTheCopy) {
  ASSERT_EQ(std::system("command -v tmux >/dev/null"), 0) << "tmux is needed";
  ASSERT_TRUE(std::filesystem::exists(testing::kJamNntpd)) << "run scripts/bootstrap";
  velmora::testing::TempDir scratch;
  const std::string home = scratch / "home";
  const std::string gen = std::string(VELMORA_BUILD_DIR) + "/tools/velmora_demo_home " + Quote(home) + " " +
                          Quote(VELMORA_BUILD_DIR) + " " + Quote(VELMORA_SHARED_DIR) + " >/dev/null";
  ASSERT_EQ(std::system(gen.c_str()), 0);
  TmuxPane pane(100, 30);
  ASSERT_TRUE(pane.WaitFor("P>"));
  pane.Literal("VELMORA=" + Quote(home) + " ASAN_OPTIONS=detect_leaks=0 " + VELMORA_BUILD_DIR +
               "/velmora -NOFE; echo RUN\"\"-ENDED");
  pane.Keys("Enter");
  // The start-up scan shows "-" until it has counted an area.
  const std::string before = WaitForCounts(pane, [](int a, int m) { return a > 0 && m > 0; });
  const int ascii = MsgsOf(before, "DEMO.ASCII"), msg = MsgsOf(before, "DEMO.MSG");
  ASSERT_GT(ascii, 0) << before;
  ASSERT_GT(msg, 0) << before;

  pane.Literal("demo.j");
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitFor("Msg  :  ")) << pane.Capture();
  const std::string shown = ShownPosition(pane.Capture());
  ASSERT_FALSE(shown.empty()) << pane.Capture();
  pane.Keys("F10");
  pane.Keys("m");
  ASSERT_TRUE(pane.WaitFor("Copy or move")) << pane.Capture();
  pane.Keys("p");
  ASSERT_TRUE(pane.WaitFor("Choose areas")) << pane.Capture();
  pane.Literal("demo.a");
  pane.Keys("Space");
  pane.Literal("demo.m");
  pane.Keys("Space");
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitGone("Choose areas")) << pane.Capture();
  ASSERT_TRUE(pane.WaitFor("Msg  :  " + shown + " ")) << pane.Capture();  // still on it
  pane.Keys("Escape");
  ASSERT_TRUE(pane.WaitGone("Msg  :  ")) << pane.Capture();
  const std::string after = WaitForCounts(pane, [&](int a, int m) { return a == ascii + 1 && m == msg + 1; });
  EXPECT_EQ(MsgsOf(after, "DEMO.ASCII"), ascii + 1) << after;
  EXPECT_EQ(MsgsOf(after, "DEMO.MSG"), msg + 1) << after;
  pane.Keys("M-x");
  ASSERT_TRUE(pane.WaitFor("RUN-ENDED")) << pane.Capture();

  // The lastread pointer names the message the reader showed.
  const auto number = static_cast<int32_t>(JlrLastRead(home + "/jam/demo_jam"));
  ASSERT_GT(number, 0);
  const SourceMsg source = ReadMsg("J" + home + "/jam/demo_jam", number);
  ASSERT_FALSE(source.Lines.empty());
  for (const std::string& spec : {"J" + home + "/jam/demo_ascii", "F" + home + "/msg/demo/"}) {
    SCOPED_TRACE(spec);
    const SourceMsg copy = ReadMsg(spec, -2);
    EXPECT_EQ(copy.Subject, source.Subject);
    EXPECT_EQ(copy.From, source.From);
    EXPECT_EQ(TextLines(copy), TextLines(source));
    // A MSGID of the copy's own: an address, a blank and eight new hexadecimal digits.
    const std::string id = MsgIdOf(copy);
    const size_t blank = id.rfind(' ');
    ASSERT_NE(blank, std::string::npos) << id;
    EXPECT_EQ(id.size() - blank - 1, 8u) << id;
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef", blank + 1), std::string::npos) << id;
    EXPECT_NE(id, MsgIdOf(source));
  }
  // The news server serves the JAM copy as the area's last article, under its own MSGID.
  const std::string out = scratch / "out.txt";
  ASSERT_TRUE(testing::RunJamNntpd(scratch.path(), "demo.ascii", home + "/jam/demo_ascii", out, "-"))
      << testing::ReadText(scratch / "session.txt");
  const auto articles = testing::ParseNntpDump(testing::ReadText(out));
  ASSERT_EQ(static_cast<int>(articles.size()), ascii + 1);
  const testing::NntpArticle& last = articles.back();
  EXPECT_EQ(last.Header("X-JAM-MSGID"), MsgIdOf(ReadMsg("J" + home + "/jam/demo_ascii", -2)));
  EXPECT_EQ(last.Header("X-JAM-Attributes").find("Sent"), std::string::npos);
}

}  // namespace
}  // namespace velmora
