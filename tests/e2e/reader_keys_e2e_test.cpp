// The reader's and the message list's letter keys in a real terminal, which reports a
// plain key with its scan code: in DEMO.JAM Space marks and unmarks the message, "s"
// and "S" open the marking menu, "d" asks before deleting and No keeps the message; in
// the message list Space marks the focused row and moves on, "s" opens the marking
// menu; F1 in the reader names the clipboard and sort keys.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "e2e/demo_home_testutil.h"
#include "platform/temp_dir_testutil.h"
#include "tv/tmux_testutil.h"

namespace velmora {
namespace {

using testing::TmuxPane;

constexpr char kMarked[] = "Marked";
constexpr char kMarkMenu[] = "Mark all messages";
constexpr char kDeleteQuestion[] = "Delete this message?";
constexpr char kShownLast[] = "Msg  :  46 of 46";

// Opens the marking menu with `key` and closes it with Esc.
void MarkMenuOpensWith(const TmuxPane& pane, const std::string& key) {
  pane.Literal(key);
  ASSERT_TRUE(pane.WaitFor(kMarkMenu)) << key << "\n" << pane.Capture();
  pane.Keys("Escape");
  ASSERT_TRUE(pane.WaitGone(kMarkMenu)) << pane.Capture();
}

TEST(ReaderKeysE2E, LetterKeysAndSpaceDoWhatTheReaderAndTheListSay) {
  ASSERT_EQ(std::system("command -v tmux >/dev/null"), 0) << "tmux is needed";
  velmora::testing::TempDir scratch;
  const std::string home = scratch / "home";
  ASSERT_FALSE(testing::MakeDemoHome(home).empty());
  TmuxPane pane(80, 25);
  ASSERT_TRUE(pane.WaitFor("P>"));
  testing::StartOnHome(pane, home);
  ASSERT_TRUE(testing::WaitPastStartupScan(pane)) << pane.Capture();
  pane.Literal("demo.j");
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitFor("Subj :")) << pane.Capture();
  pane.Keys("C-End");
  ASSERT_TRUE(pane.WaitFor(kShownLast)) << pane.Capture();
  ASSERT_EQ(pane.Capture().find(kMarked), std::string::npos) << pane.Capture();

  pane.Keys("Space");
  ASSERT_TRUE(pane.WaitFor(kMarked)) << pane.Capture();
  pane.Keys("Space");
  ASSERT_TRUE(pane.WaitGone(kMarked)) << pane.Capture();
  ASSERT_NO_FATAL_FAILURE(MarkMenuOpensWith(pane, "s"));
  ASSERT_NO_FATAL_FAILURE(MarkMenuOpensWith(pane, "S"));
  pane.Literal("d");
  ASSERT_TRUE(pane.WaitFor(kDeleteQuestion)) << pane.Capture();
  pane.Literal("n");
  ASSERT_TRUE(pane.WaitGone(kDeleteQuestion)) << pane.Capture();
  EXPECT_TRUE(pane.WaitFor(kShownLast)) << "the message is still there\n" << pane.Capture();

  // Help names the reader's clipboard and sort keys.
  pane.Keys("F1");
  ASSERT_TRUE(pane.WaitFor("The reader shows one message")) << pane.Capture();
  const std::string help = pane.Capture();
  EXPECT_NE(help.find("Ctrl+Ins"), std::string::npos) << help;
  EXPECT_NE(help.find("Shift+Ins"), std::string::npos) << help;
  EXPECT_NE(help.find("Ctrl+R"), std::string::npos) << help;
  pane.Keys("Escape");
  ASSERT_TRUE(pane.WaitGone("The reader shows one message")) << pane.Capture();

  // The message list: Space on the row before the last marks it and moves the focus
  // on to the last row; "s" opens the marking menu.
  pane.Keys("M-v");
  ASSERT_TRUE(pane.WaitFor("Thread tree")) << pane.Capture();
  pane.Literal("l");
  ASSERT_TRUE(pane.WaitFor("[46/46]")) << pane.Capture();
  pane.Keys("Up");
  ASSERT_TRUE(pane.WaitFor("[45/46]")) << pane.Capture();
  pane.Keys("Space");
  ASSERT_TRUE(pane.WaitFor("[46/46]")) << pane.Capture();
  ASSERT_NO_FATAL_FAILURE(MarkMenuOpensWith(pane, "s"));
  pane.Keys("M-F3");
  ASSERT_TRUE(pane.WaitGone("[46/46]")) << pane.Capture();

  pane.Keys("M-x");
  ASSERT_TRUE(pane.WaitFor("RUN-ENDED")) << pane.Capture();
}

}  // namespace
}  // namespace velmora
