// Answering a message in a real terminal on a copy of the demo home: the reply's header
// form shows the sender as the recipient, the subject, the user and the own address;
// Enter goes through the fields, "edit" in the compose menu writes the exchange file, and
// a tool set up to run before editing copies it aside: the copy holds the template's
// greeting with the sender's first name, the quoted lines, the tearline and the origin
// line with the own address.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "e2e/demo_home_testutil.h"
#include "platform/temp_dir_testutil.h"
#include "setup/setup_collections.h"
#include "setup/setup_file.h"
#include "setup/setup_items.h"
#include "tv/tmux_testutil.h"

namespace velmora {
namespace {

using testing::Quote;
using testing::TmuxPane;

// The text after the label on the first screen row that holds it, up to two blanks.
std::string FieldAfter(const std::string& screen, const std::string& label) {
  const size_t at = screen.find(label);
  if (at == std::string::npos) return std::string();
  size_t from = screen.find_first_not_of(' ', at + label.size());
  const size_t end = screen.find("  ", from);
  return screen.substr(from, end - from);
}

// Polls for a file that another program writes.
bool WaitForFile(const std::string& path) {
  for (int i = 0; i < 600; ++i) {
    std::error_code ec;
    if (std::filesystem::file_size(path, ec) > 0 && !ec) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

// A tool before editing that copies the exchange file, a reply template, the own address.
void PrepareHome(const std::string& home, const std::string& copy) {
  RegisterSetupStreamTypes();
  SetupData& setup = GlobalSetup();
  const SetupPaths paths{home + "velmora.cfg", home};
  (void)LoadSetup(setup, paths);
  testing::PutFile(home + "reply.tpl", "@QUOTED Hello @TFNAME!\n@QUOTED\n@QUOTE\n\n@QUOTED Bye, @CFNAME\n");
  ItemAt<MemberGroup>(*setup.Lists.MemberGroups, 0).Template = home + "reply.tpl";
  ItemAt<AkaRecord>(*setup.Lists.Akas, 0).Address = "2:5020/1042.12345";
  setup.Lists.KeyMacros->Insert(new KeyMacro("cp @FILE " + Quote(copy), 0, kMacroBeforeEdit, nullptr));
  ASSERT_EQ(SaveSetup(setup, paths), 0);
}

TEST(ComposeE2E, ReplyThroughTheFormToTheExchangeFile) {
  ASSERT_EQ(std::system("command -v tmux >/dev/null"), 0) << "tmux is needed";
  velmora::testing::TempDir scratch;
  const std::string home = scratch / "home/";
  const std::string copy = scratch / "copy.msg";
  const std::string gen = std::string(VELMORA_BUILD_DIR) + "/tools/velmora_demo_home " + Quote(home) + " " +
                          Quote(VELMORA_BUILD_DIR) + " " + Quote(VELMORA_SHARED_DIR) + " >/dev/null";
  ASSERT_EQ(std::system(gen.c_str()), 0);
  PrepareHome(home, copy);
  TmuxPane pane(100, 30);
  ASSERT_TRUE(pane.WaitFor("P>"));
  pane.Literal("VELMORA=" + Quote(home) + " ASAN_OPTIONS=detect_leaks=0 " + VELMORA_BUILD_DIR +
               "/velmora -NOFE; echo RUN\"\"-ENDED");
  pane.Keys("Enter");
  // Keys typed during the start-up scan would be dropped.
  ASSERT_TRUE(testing::WaitPastStartupScan(pane)) << pane.Capture();
  pane.Literal("demo.a");
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitFor("Subj :")) << pane.Capture();
  const std::string before = pane.Capture();
  const std::string sender = FieldAfter(before, "From :");
  const std::string subject = FieldAfter(before, "Subj :");
  ASSERT_FALSE(sender.empty()) << before;

  // Message, Reply from the menu bar.
  pane.Keys("F10");
  ASSERT_TRUE(pane.WaitFor("Message  View")) << pane.Capture();
  pane.Literal("m");
  ASSERT_TRUE(pane.WaitFor("Reply")) << pane.Capture();
  pane.Literal("r");
  ASSERT_TRUE(pane.WaitFor("2:5020/1042.12345")) << pane.Capture();
  const std::string form = pane.Capture();
  EXPECT_EQ(FieldAfter(form, "From :"), "Demo User") << form;
  EXPECT_EQ(FieldAfter(form, "To   :"), sender) << form;
  EXPECT_EQ(FieldAfter(form, "Subj :"), subject) << form;

  // Enter on Subject finishes the form; the compose menu offers editing the text.
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitFor("Edit the text")) << pane.Capture();
  pane.Keys("Enter");
  ASSERT_TRUE(WaitForFile(copy)) << pane.Capture();
  const std::string body = testing::GetFile(copy);
  const std::string first = sender.substr(0, sender.find(' '));
  std::string initials(1, sender[0]);
  if (sender.rfind(' ') != std::string::npos) initials += sender[sender.rfind(' ') + 1];
  EXPECT_EQ(body.rfind(" Hello " + first + "!\n\n", 0), 0u) << body;
  EXPECT_NE(body.find("\n " + initials + "> "), std::string::npos) << body;
  EXPECT_NE(body.find("\n Bye, Demo\n--- Velmora 1.52/D32\n * Origin: "), std::string::npos) << body;
  EXPECT_NE(body.find(" (2:5020/1042.12345)\n"), std::string::npos) << body;
  EXPECT_EQ(body.find('\r'), std::string::npos) << body;

  // The editor opens on the body; leaving it unchanged brings the save menu, and
  // abandoning there puts the reader back on the message.
  ASSERT_TRUE(pane.WaitFor("File  Edit  Block")) << pane.Capture();
  pane.Keys("Escape");
  ASSERT_TRUE(pane.WaitFor("Edit again")) << pane.Capture();
  pane.Literal("b");
  EXPECT_TRUE(pane.WaitFor("1 of 25")) << pane.Capture();
  pane.Keys("Escape");
  ASSERT_TRUE(pane.WaitGone("Subj :")) << pane.Capture();
  pane.Keys("M-x");
  ASSERT_TRUE(pane.WaitFor("RUN-ENDED")) << pane.Capture();
}

}  // namespace
}  // namespace velmora
