// Text out in a real terminal on a generated demo home. DEMO.ASCII gets, before the
// program starts, a file that sharutils uuencoded, cut into three sections posted in the
// order 2, 3, 1, and then a message written in KOI8-R. In the reader the user recodes
// that message with a table built from iconv (View, Recode) and sees it in Cyrillic,
// exports it as text (Message, Export as text) into a scratch file, and uudecodes the
// area from its first message into a scratch folder (Tools, Uudecode): the decoded file
// equals the original and no collection file is left.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "e2e/demo_home_testutil.h"
#include "msgbase/factory.h"
#include "platform/temp_dir_testutil.h"
#include "reader/uue_testutil.h"
#include "tv/tmux_testutil.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using testing::Quote;
using testing::TmuxPane;

// "Привет, мир" in KOI8-R and in CP866.
const std::string kKoiText = "\xF0\xD2\xC9\xD7\xC5\xD4, \xCD\xC9\xD2";
const std::string kCp866Text = "\x8F\xE0\xA8\xA2\xA5\xE2, \xAC\xA8\xE0";

// The table iconv gives for KOI8-R to CP866: each byte from 80h that iconv converts, as a
// (From, To) pair; bytes it cannot convert keep their pair empty.
std::string KoiToCp866Table() {
  std::string table;
  for (int b = 0x80; b <= 0xFF; ++b) {
    char esc[8];
    std::snprintf(esc, sizeof esc, "\\%03o", b);
    const std::string out = testing::Output(std::string("printf '") + esc + "' | iconv -f KOI8-R -t CP866 2>/dev/null");
    if (out.size() != 1) continue;
    table += static_cast<char>(b);
    table += out[0];
  }
  return table;
}

void Post(const std::string& spec, const std::string& subject, const std::vector<std::string>& lines) {
  std::unique_ptr<MsgBase> b;
  ASSERT_TRUE(OpenMsgBase(spec, b));
  b->NewMsg();
  b->SetFrom("Poster");
  b->SetTo("All");
  b->SetSubj(subject);
  b->SetDate("12-27-26");
  b->SetTime("22:10");
  b->SetAreaKind(AreaKind::kEcho);
  for (const std::string& l : lines) b->PutLine(l);
  ASSERT_EQ(b->SaveNewMsg(), 0);
  CloseMsgBase(b);
}

// Polls (up to two minutes) until `done` holds.
template <class Done>
bool Eventually(Done done) {
  for (int i = 0; i < 1200; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

bool WaitLong(const TmuxPane& pane, const std::string& text) {
  return Eventually([&] { return pane.Capture().find(text) != std::string::npos; });
}

TEST(TextOutE2E, RecodeExportAndUudecodeFromTheReader) {
  ASSERT_EQ(std::system("command -v tmux >/dev/null"), 0) << "tmux is needed";
  ASSERT_EQ(std::system("command -v uuencode >/dev/null"), 0) << "sharutils is needed: run scripts/bootstrap";
  ASSERT_EQ(std::system("command -v iconv >/dev/null"), 0) << "iconv is needed";
  testing::TempDir scratch;
  const std::string home = scratch / "home";
  ASSERT_FALSE(testing::MakeDemoHome(home).empty());
  fs::create_directories(home + "/xlt");
  const std::string table = KoiToCp866Table();
  ASSERT_GE(table.size(), 2u * 64) << "iconv converts every KOI8-R letter";
  testing::PutFile(home + "/xlt/koi2alt.xlt", table);

  const std::string original = testing::RandomBytes(20000, 7);
  testing::PutFile(scratch / "data.bin", original);
  const auto sections =
      testing::Sections(testing::Uuencode(scratch / "data.bin", "data.bin"), "data.bin", original.size(), 3);
  const std::string spec = "J" + home + "/jam/demo_ascii";
  for (size_t k : {1, 2, 0}) Post(spec, "data.bin [" + std::to_string(k + 1) + "/3]", sections[k]);
  Post(spec, kKoiText, {kKoiText, "", "--- rig"});

  TmuxPane pane(100, 30);
  ASSERT_TRUE(pane.WaitFor("P>"));
  testing::StartOnHome(pane, home);
  ASSERT_TRUE(testing::WaitPastStartupScan(pane)) << pane.Capture();
  pane.Literal("demo.a");
  pane.Keys("Enter");
  ASSERT_TRUE(WaitLong(pane, "Msg  :  ")) << pane.Capture();
  pane.Keys("C-End");
  ASSERT_TRUE(WaitLong(pane, "Poster")) << pane.Capture();

  // View, Recode: the table from the home's xlt folder.
  pane.Keys("F10");
  pane.Keys("v");
  ASSERT_TRUE(WaitLong(pane, "Recode")) << pane.Capture();
  pane.Keys("r");
  ASSERT_TRUE(WaitLong(pane, "Choose a recoding table")) << pane.Capture();
  pane.Literal("koi2alt.xlt");
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitGone("Choose a recoding table")) << pane.Capture();
  ASSERT_TRUE(WaitLong(pane, "Привет, мир")) << pane.Capture();

  // Message, Export as text: the recoded message into a new file.
  const std::string exported = scratch / "export.txt";
  pane.Keys("F10");
  pane.Keys("m");
  ASSERT_TRUE(WaitLong(pane, "Export as text")) << pane.Capture();
  pane.Keys("x");
  ASSERT_TRUE(WaitLong(pane, "Export the message")) << pane.Capture();
  pane.Literal(exported);
  pane.Keys("Enter");
  ASSERT_TRUE(Eventually([&] { return fs::exists(exported); })) << pane.Capture();
  ASSERT_TRUE(pane.WaitGone("Export the message")) << pane.Capture();
  const std::string text = testing::GetFile(exported);
  EXPECT_NE(text.find(" Subj : " + kCp866Text + "\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n" + kCp866Text + "\n\n--- rig\n\n\n"), std::string::npos) << text;
  EXPECT_NE(text.find(" From : Poster"), std::string::npos) << text;

  // Tools, Uudecode: into a scratch folder, from the first message.
  const std::string target = scratch / "in";
  fs::create_directories(target);
  pane.Keys("F10");
  pane.Keys("t");
  ASSERT_TRUE(WaitLong(pane, "Uudecode")) << pane.Capture();
  pane.Keys("u");
  ASSERT_TRUE(WaitLong(pane, "From the first message")) << pane.Capture();
  pane.Literal(target);
  pane.Keys("Tab");
  pane.Keys("Down");  // the range: from the first message
  pane.Keys("Enter");
  ASSERT_TRUE(Eventually([&] { return testing::GetFile(target + "/data.bin") == original; }))
      << pane.Capture();
  ASSERT_TRUE(Eventually([&] { return !fs::exists(target + "/DATA.BIN.UUE"); })) << pane.Capture();
  EXPECT_EQ(std::system(("cmp -s " + Quote(target + "/data.bin") + " " + Quote(scratch / "data.bin")).c_str()), 0);

  pane.Keys("Escape");
  ASSERT_TRUE(pane.WaitGone("Msg  :  ")) << pane.Capture();
  pane.Keys("M-x");
  ASSERT_TRUE(WaitLong(pane, "RUN-ENDED")) << pane.Capture();
}

}  // namespace
}  // namespace velmora
