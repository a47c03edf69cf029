// Posting a file uuencoded in a real terminal on a generated demo home: in DEMO.JAM's
// reader the user picks "Post a file uuencoded" from the Message menu, sets the lines per
// part to 10 in the header dialog, types the file's name into the file dialog and
// presses Enter. The area then holds one message per section, "[i/m] " before the
// subject; sharutils' uudecode, given the sections' data lines in order, writes the
// very file that was posted, into a scratch folder of the test.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "e2e/demo_home_testutil.h"
#include "msgbase/factory.h"
#include "platform/temp_dir_testutil.h"
#include "reader/copy_one_msg.h"
#include "tv/tmux_testutil.h"

namespace velmora {
namespace {

using testing::Quote;
using testing::TmuxPane;

// Polls the pane for up to a minute.
bool WaitLong(const TmuxPane& pane, const std::string& text, bool shown = true) {
  for (int i = 0; i < 600; ++i) {
    if ((pane.Capture().find(text) != std::string::npos) == shown) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

// Every message of a base whose subject starts "[", in number order.
std::vector<SourceMsg> PostedMsgs(const std::string& spec) {
  std::vector<SourceMsg> out;
  std::unique_ptr<MsgBase> b;
  if (!OpenMsgBase(spec, b)) return out;
  for (b->SeekMsg(-1); b->MsgFound(); b->SeekNext()) {
    SourceMsg m;
    ReadSourceMsg(*b, m);
    if (m.Subject.rfind("[", 0) == 0) out.push_back(std::move(m));
  }
  CloseMsgBase(b);
  return out;
}

// The data lines of one section's text: from "begin" or the line after the section
// header's empty line up to the empty line or the "sum -r" line after the data.
std::string DataLines(const SourceMsg& m) {
  std::string out;
  size_t i = 0;
  while (i < m.Lines.size() && m.Lines[i].rfind("section ", 0) != 0) ++i;
  for (i += 2; i < m.Lines.size(); ++i) {
    const std::string& l = m.Lines[i];
    if (l.empty() || l.rfind("sum -r/size ", 0) == 0) break;
    out += l + "\n";
  }
  return out;
}

TEST(PostFileE2E, PostAFileUuencodedAndUudecodeRestoresIt) {
  ASSERT_EQ(std::system("command -v tmux >/dev/null"), 0) << "tmux is needed";
  ASSERT_EQ(std::system("command -v uudecode >/dev/null"), 0) << "sharutils is needed: run scripts/bootstrap";
  velmora::testing::TempDir scratch;
  const std::string home = scratch / "home";
  testing::MakeDemoHome(home);
  // 2000 random bytes: 45 data lines, five sections of 10 at most.
  std::mt19937 rng(2026);
  std::string bytes(2000, '\0');
  for (char& c : bytes) c = static_cast<char>(rng());
  const std::string file = scratch / "payload.bin";
  testing::PutFile(file, bytes);
  const std::string spec = "J" + home + "/jam/demo_jam";
  const size_t before = PostedMsgs(spec).size();

  TmuxPane pane(100, 30);
  ASSERT_TRUE(pane.WaitFor("P>"));
  testing::StartOnHome(pane, home);
  ASSERT_TRUE(testing::WaitPastStartupScan(pane)) << pane.Capture();
  pane.Literal("demo.j");
  pane.Keys("Enter");
  ASSERT_TRUE(WaitLong(pane, "Msg  :  ")) << pane.Capture();
  pane.Keys("F10");
  pane.Keys("m");
  ASSERT_TRUE(WaitLong(pane, "Post a file uuencoded")) << pane.Capture();
  pane.Keys("u");
  ASSERT_TRUE(WaitLong(pane, "Lines per part")) << pane.Capture();
  // The lines field: its label's hotkey, the old "150" deleted, 10 typed, OK.
  pane.Keys("M-l");
  pane.Keys("End");
  for (int i = 0; i < 3; ++i) pane.Keys("BSpace");
  pane.Literal("10");
  pane.Keys("Enter");
  ASSERT_TRUE(WaitLong(pane, "File to post")) << pane.Capture();
  pane.Literal(file);
  pane.Keys("Enter");
  ASSERT_TRUE(WaitLong(pane, "File to post", false)) << pane.Capture();
  ASSERT_TRUE(WaitLong(pane, "Msg  :  ")) << pane.Capture();
  pane.Keys("Escape");
  ASSERT_TRUE(WaitLong(pane, "Msg  :  ", false)) << pane.Capture();
  pane.Keys("M-x");
  ASSERT_TRUE(WaitLong(pane, "RUN-ENDED")) << pane.Capture();

  const std::vector<SourceMsg> all = PostedMsgs(spec);
  ASSERT_EQ(all.size(), before + 5) << "one message per section";
  std::vector<SourceMsg> posted(all.end() - 5, all.end());
  // Put them in their order by the "[i/5] " of the subject (they were saved in it).
  std::stable_sort(posted.begin(), posted.end(),
                   [](const SourceMsg& a, const SourceMsg& b) { return a.Subject < b.Subject; });
  std::string text;
  for (size_t i = 0; i < posted.size(); ++i) {
    EXPECT_EQ(posted[i].Subject.rfind("[" + std::to_string(i + 1) + "/5] ", 0), 0u) << posted[i].Subject;
    text += DataLines(posted[i]);
  }
  const std::string out = scratch / "decoded";
  std::filesystem::create_directories(out);
  testing::PutFile(out + "/all.uue", text);
  ASSERT_EQ(std::system(("cd " + Quote(out) + " && uudecode all.uue").c_str()), 0) << text;
  EXPECT_TRUE(testing::GetFile(out + "/payload.bin") == bytes);
}

}  // namespace
}  // namespace velmora
