// Copying in a real terminal on a generated demo home, beyond JAM and *.MSG: in the
// Hudson area DEMO.HUDSON, read with its message list open, a copy into a target that
// can no longer be opened shows its error box and writes nothing; then the user marks
// DEMO.HUDSON itself and the real Squish area RU.LINUX.CHAINIK in the picker: the open
// list gains the copy's row at once, and both bases hold the copy whole (the Hudson files
// checked from the published layout).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "e2e/demo_home_testutil.h"
#include "msgbase/factory.h"
#include "msgbase/hudson_testutil.h"
#include "platform/temp_dir_testutil.h"
#include "reader/copy_one_msg.h"
#include "tv/tmux_testutil.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using testing::TmuxPane;

// Polls the pane for up to a minute; true when it shows the text.
bool WaitLong(const TmuxPane& pane, const std::string& text) {
  for (int i = 0; i < 600; ++i) {
    if (pane.Capture().find(text) != std::string::npos) return true;
    ::usleep(100 * 1000);
  }
  return false;
}

// The messages of a base in number order, read whole.
std::vector<SourceMsg> ReadAll(const std::string& spec) {
  std::vector<SourceMsg> out;
  std::unique_ptr<MsgBase> b;
  if (!OpenMsgBase(spec, b)) return out;
  for (b->SeekMsg(1); b->MsgFound(); b->SeekNext()) {
    out.emplace_back();
    ReadSourceMsg(*b, out.back());
  }
  CloseMsgBase(b);
  return out;
}

// The lines of a message's text that a copy keeps as they are.
std::vector<std::string> PlainLines(const SourceMsg& m) {
  std::vector<std::string> out;
  for (const std::string& l : m.Lines)
    if ((l.empty() || l[0] != '\x01') && l.rfind(" * Origin:", 0) != 0 && l.rfind("SEEN-BY:", 0) != 0)
      out.push_back(l);
  return out;
}

TEST(CopyMoreE2E, AFailingTargetShowsItsBoxThenACopyIntoTheShownAreaJoinsItsList) {
  ASSERT_EQ(std::system("command -v tmux >/dev/null"), 0) << "tmux is needed";
  testing::TempDir scratch;
  const std::string home = scratch / "home";
  const auto counts = testing::MakeDemoHome(home);
  ASSERT_EQ(counts.count("DEMO.HUDSON"), 1u);
  const int hudson = counts.at("DEMO.HUDSON").total;
  const std::string hudsonSpec = MakeBaseSpec(kBaseTypeHudson + 1, home + "/hudson/");
  const std::string squishSpec = "S" + home + "/squish/ru.linux.chainik";
  const size_t squishBefore = ReadAll(squishSpec).size();
  ASSERT_GT(squishBefore, 1000u);
  // The message list stays open behind the reader it opens (MsgOptions bit 2).
  testing::PutFile(scratch / "opts.txt", "MsgOptions 2\n");
  const std::string import = "cd " + testing::Quote(scratch.path()) + " && VELMORA=" + testing::Quote(home) +
                             " ASAN_OPTIONS=detect_leaks=0 " + VELMORA_BUILD_DIR + "/velmora -i opts.txt >/dev/null";
  ASSERT_EQ(std::system(import.c_str()), 0);

  TmuxPane pane(100, 30);
  ASSERT_TRUE(pane.WaitFor("P>"));
  testing::StartOnHome(pane, home);
  ASSERT_TRUE(testing::WaitPastStartupScan(pane)) << pane.Capture();
  pane.Literal("demo.h");
  pane.Keys("Enter");
  const std::string of = " of " + std::to_string(hudson) + " ";
  ASSERT_TRUE(WaitLong(pane, of)) << pane.Capture();
  // The list from the reader's View menu, then back to the reader on its row; the list
  // stays open.
  pane.Keys("M-v");
  pane.Keys("l");
  const std::string listTail = "/" + std::to_string(hudson) + "]";
  ASSERT_TRUE(WaitLong(pane, listTail)) << pane.Capture();
  pane.Keys("Enter");
  ASSERT_TRUE(WaitLong(pane, of)) << pane.Capture();

  // DEMO.MSG's directory is replaced by a file while the program runs: the copy cannot
  // open it, says so, and the file stays as it was.
  const std::string msgDir = home + "/msg/demo";
  fs::remove_all(msgDir);
  testing::PutFile(msgDir, "in the way");
  pane.Keys("F10");
  pane.Keys("m");
  ASSERT_TRUE(WaitLong(pane, "Copy or move")) << pane.Capture();
  pane.Keys("p");
  ASSERT_TRUE(WaitLong(pane, "Choose areas")) << pane.Capture();
  pane.Literal("demo.m");
  pane.Keys("Enter");
  ASSERT_TRUE(WaitLong(pane, "Cannot open area DEMO.MSG")) << pane.Capture();
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitGone("Cannot open area DEMO.MSG")) << pane.Capture();
  EXPECT_EQ(testing::GetFile(msgDir), "in the way");
  ASSERT_TRUE(WaitLong(pane, of)) << pane.Capture();

  // Into the area shown and into the real Squish area.
  pane.Keys("F10");
  pane.Keys("m");
  ASSERT_TRUE(WaitLong(pane, "Copy or move")) << pane.Capture();
  pane.Keys("p");
  ASSERT_TRUE(WaitLong(pane, "Choose areas")) << pane.Capture();
  pane.Literal("demo.h");
  pane.Keys("Space");
  pane.Literal("ru.l");
  pane.Keys("Space");
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitGone("Choose areas")) << pane.Capture();
  const std::string more = " of " + std::to_string(hudson + 1) + " ";
  ASSERT_TRUE(WaitLong(pane, more)) << pane.Capture();
  // The open list, brought forward, counts the copy and goes to its row.
  pane.Keys("M-v");
  pane.Keys("l");
  const std::string moreTail = "/" + std::to_string(hudson + 1) + "]";
  ASSERT_TRUE(WaitLong(pane, moreTail)) << pane.Capture();
  pane.Keys("End");
  ASSERT_TRUE(WaitLong(pane, "[" + std::to_string(hudson + 1) + moreTail)) << pane.Capture();
  pane.Keys("M-x");
  ASSERT_TRUE(WaitLong(pane, "RUN-ENDED")) << pane.Capture();

  EXPECT_EQ(testing::CheckHudsonBase(home + "/hudson/"), std::vector<std::string>{});
  const std::vector<SourceMsg> board = ReadAll(hudsonSpec);
  ASSERT_EQ(static_cast<int>(board.size()), hudson + 1);
  const std::vector<SourceMsg> squish = ReadAll(squishSpec);
  ASSERT_EQ(squish.size(), squishBefore + 1);
  // The copy's source is the message the reader showed: the one with its subject and text.
  const SourceMsg& copy = board.back();
  bool sourceFound = false;
  for (size_t i = 0; i + 1 < board.size(); ++i)
    sourceFound = sourceFound || (board[i].Subject == copy.Subject && PlainLines(board[i]) == PlainLines(copy));
  EXPECT_TRUE(sourceFound) << copy.Subject;
  for (const SourceMsg* m : {&copy, &squish.back()}) {
    EXPECT_EQ(m->Subject, copy.Subject);
    EXPECT_EQ(m->From, copy.From);
    EXPECT_EQ(PlainLines(*m), PlainLines(copy));
    EXPECT_TRUE(m->Local);
    EXPECT_FALSE(m->Sent);
  }
}

}  // namespace
}  // namespace velmora
