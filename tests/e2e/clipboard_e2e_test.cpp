// The reader's clipboard in a real terminal on a generated demo home: in the real CP866
// area RU.LINUX.CHAINIK the user presses Ctrl+Ins, closes the reader, opens the empty
// JAM area DEMO.EMPTY, presses Shift+Ins and answers Yes. The reader shows the pasted
// message as 1 of 1; Block.tmp holds the copy in its CR LF layout while the program runs, and the JAM base
// holds the message with the copy's sender, recipient and subject, stored as sent with
// a MSGID of its own. Ctrl+R in NETMAIL sorts its *.MSG files back into date order.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "e2e/demo_home_testutil.h"
#include "msgbase/factory.h"
#include "platform/temp_dir_testutil.h"
#include "reader/copy_one_msg.h"
#include "reader/msg_clip_text.h"
#include "tv/tmux_testutil.h"

namespace velmora {
namespace {

using testing::TmuxPane;

// Polls up to a minute for Block.tmp to hold one whole message; its text.
std::string WaitForCopy(const std::string& path) {
  std::string text;
  for (int i = 0; i < 600; ++i) {
    text = testing::GetFile(path);
    if (ParseClipText(text).size() == 1) break;
    ::usleep(100 * 1000);
  }
  return text;
}

TEST(ClipboardE2E, CopyInTheReaderPasteIntoAnotherAreaAndReadTheFilesBack) {
  ASSERT_EQ(std::system("command -v tmux >/dev/null"), 0) << "tmux is needed";
  velmora::testing::TempDir scratch;
  const std::string home = scratch / "home";
  const auto counts = testing::MakeDemoHome(home);
  ASSERT_EQ(counts.at("DEMO.EMPTY").total, 0);
  const std::string ofReal = " of " + std::to_string(counts.at("RU.LINUX.CHAINIK").total) + " ";
  TmuxPane pane(100, 30);
  ASSERT_TRUE(pane.WaitFor("P>"));
  testing::StartOnHome(pane, home);
  ASSERT_TRUE(testing::WaitPastStartupScan(pane)) << pane.Capture();

  pane.Literal("ru.linux");
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitFor(ofReal)) << pane.Capture();
  pane.Raw("\x1b[2;5~");  // Ctrl+Ins
  // The program erases Block.tmp when it ends: it is read while the program runs.
  const std::string block = WaitForCopy(home + "/Block.tmp");
  pane.Keys("Escape");
  ASSERT_TRUE(pane.WaitGone(ofReal)) << pane.Capture();

  pane.Keys("Home");  // typing finds an area from the focused row on
  pane.Literal("demo.em");
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitFor("Msg  :  0 of 0")) << pane.Capture();
  pane.Raw("\x1b[2;2~");  // Shift+Ins
  ASSERT_TRUE(pane.WaitFor("Paste the clipboard")) << pane.Capture();
  pane.Keys("y");
  ASSERT_TRUE(pane.WaitFor("Msg  :  1 of 1 ")) << pane.Capture();
  pane.Keys("Escape");
  ASSERT_TRUE(pane.WaitGone("Msg  :  1 of 1 ")) << pane.Capture();
  pane.Keys("M-x");
  ASSERT_TRUE(pane.WaitFor("RUN-ENDED")) << pane.Capture();

  ASSERT_EQ(block.rfind("\xC4 ", 0), 0u) << block;
  EXPECT_NE(block.find("\r\n From : "), std::string::npos) << block;
  const std::vector<PastedMsg> copied = ParseClipText(block);
  ASSERT_EQ(copied.size(), 1u) << block;

  std::unique_ptr<MsgBase> b;
  ASSERT_TRUE(OpenMsgBase("J" + home + "/jam/demo_empty", b));
  ASSERT_EQ(b->GetMsgCount(true), 1);
  b->SeekMsg(-1);
  ASSERT_TRUE(b->MsgFound());
  SourceMsg m;
  ReadSourceMsg(*b, m);
  CloseMsgBase(b);
  EXPECT_EQ(m.From, copied[0].from);
  EXPECT_EQ(m.To, copied[0].to);
  EXPECT_EQ(m.Subject, copied[0].subject);
  EXPECT_FALSE(m.Subject.empty());
  EXPECT_TRUE(m.Sent);
  EXPECT_TRUE(m.Local);
  size_t msgids = 0, body = 0;
  for (const std::string& l : m.Lines) {
    msgids += l.rfind("\x01MSGID: ", 0) == 0 ? 1 : 0;
    body += !l.empty() && l[0] != '\x01' ? 1 : 0;
  }
  EXPECT_EQ(msgids, 1u);
  EXPECT_GT(body, 0u);
}

// The date text of a *.MSG file's header (offset 144, up to its NUL).
std::string MsgFileDate(const std::string& file) {
  const std::string bytes = testing::GetFile(file);
  if (bytes.size() < 164) return {};
  const std::string field = bytes.substr(144, 20);
  return field.substr(0, field.find('\0'));
}

// NETMAIL of the demo home with its first and last message swapped on disk: Ctrl+R in
// its reader sorts them back by date and shows the first message.
TEST(ClipboardE2E, CtrlRSortsTheNetmailDirectoryAndShowsTheFirstMessage) {
  ASSERT_EQ(std::system("command -v tmux >/dev/null"), 0) << "tmux is needed";
  velmora::testing::TempDir scratch;
  const std::string home = scratch / "home";
  const auto counts = testing::MakeDemoHome(home);
  const int total = counts.at("NETMAIL").total;
  const std::string dir = home + "/msg/netmail/";
  const std::string last = dir + std::to_string(total + 1) + ".msg";
  const std::string firstDate = MsgFileDate(dir + "2.msg"), lastDate = MsgFileDate(last);
  ASSERT_FALSE(firstDate.empty());
  std::filesystem::rename(dir + "2.msg", dir + "swap");
  std::filesystem::rename(last, dir + "2.msg");
  std::filesystem::rename(dir + "swap", last);
  TmuxPane pane(100, 30);
  ASSERT_TRUE(pane.WaitFor("P>"));
  testing::StartOnHome(pane, home);
  ASSERT_TRUE(testing::WaitPastStartupScan(pane)) << pane.Capture();
  pane.Keys("Home");
  pane.Literal("netmail");
  pane.Keys("Enter");
  const std::string ofTotal = " of " + std::to_string(total) + " ";
  ASSERT_TRUE(pane.WaitFor(ofTotal)) << pane.Capture();
  pane.Keys("C-r");
  ASSERT_TRUE(pane.WaitFor("Msg  :  1" + ofTotal)) << pane.Capture();
  EXPECT_TRUE(pane.WaitFor(firstDate.substr(0, 9))) << pane.Capture();
  pane.Keys("Escape");
  ASSERT_TRUE(pane.WaitGone(ofTotal)) << pane.Capture();
  pane.Keys("M-x");
  ASSERT_TRUE(pane.WaitFor("RUN-ENDED")) << pane.Capture();
  EXPECT_EQ(MsgFileDate(dir + "2.msg"), firstDate);
  EXPECT_EQ(MsgFileDate(last), lastDate);
}

}  // namespace
}  // namespace velmora
