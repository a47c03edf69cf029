// The reader in a real terminal on a generated demo home: DEMO.JAM opens from the area
// list with its Cyrillic text shown right in the UTF-8 pane, Right and Left change the
// message and its position, Ctrl+H shows and hides the emphasis markers, Esc closes the
// reader, the .jlr holds a lastread pointer, and the area opens again after it; the
// message of control bytes shows glyphs on a screen that stays, the View menu's Kludges
// shows the ^APID line as a glyph line, and the news server still serves every message
// whole after the reader marked them read.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "interop/jam_peer_testutil.h"
#include "platform/temp_dir_testutil.h"
#include "e2e/demo_home_testutil.h"
#include "tv/tmux_testutil.h"

namespace velmora {
namespace {

using testing::Quote;
using testing::TmuxPane;

// DEMO.JAM: 40 plain messages, then the thread, the kludges and the control bytes.
constexpr int kDemoJamTotal = 46;
const std::string kOfTotal = " of " + std::to_string(kDemoJamTotal) + " ";
// CP866 glyphs of control bytes in UTF-8: ^A, BEL, BS, FF, ESC.
const std::string kSmiley = "\u263A", kBullet = "\u2022", kInverseBullet = "\u25D8";
const std::string kFemale = "\u2640", kLeftArrow = "\u2190";

std::string At(int n) { return std::to_string(n) + kOfTotal; }

// "N of 46" in the header's first row; 0 when not shown.
int ShownPosition(const std::string& screen) {
  const size_t at = screen.find(kOfTotal);
  if (at == std::string::npos) return 0;
  size_t from = at;
  while (from > 0 && screen[from - 1] >= '0' && screen[from - 1] <= '9') --from;
  return from == at ? 0 : std::stoi(screen.substr(from, at - from));
}

uint32_t JlrLastRead(const std::string& base) {
  std::ifstream in(base + ".jlr", std::ios::binary);
  unsigned char rec[16] = {};
  if (!in.read(reinterpret_cast<char*>(rec), sizeof rec)) return 0;
  return rec[8] | (uint32_t(rec[9]) << 8) | (uint32_t(rec[10]) << 16) | (uint32_t(rec[11]) << 24);
}

TEST(ReaderE2E, OpenReadForwardAndBackCloseAndReopen) {
  ASSERT_EQ(std::system("command -v tmux >/dev/null"), 0) << "tmux is needed";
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
  ASSERT_TRUE(testing::WaitPastStartupScan(pane)) << pane.Capture();
  pane.Literal("demo.j");
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitFor(kOfTotal)) << pane.Capture();
  const std::string first = pane.Capture();
  const int start = ShownPosition(first);
  ASSERT_GT(start, 0) << first;
  // The text is Cyrillic CP866 shown as UTF-8: one of the demo's words, in Cyrillic letters.
  bool cyrillic = false;
  for (size_t i = 0; i + 1 < first.size(); ++i) {
    const auto a = static_cast<unsigned char>(first[i]), b = static_cast<unsigned char>(first[i + 1]);
    cyrillic = cyrillic || ((a == 0xD0 || a == 0xD1) && b >= 0x80 && b <= 0xBF);
  }
  EXPECT_TRUE(cyrillic) << first;

  pane.Keys("Right");
  ASSERT_TRUE(pane.WaitFor(At(start + 1))) << pane.Capture();
  pane.Keys("Right");
  ASSERT_TRUE(pane.WaitFor(At(start + 2))) << pane.Capture();
  pane.Keys("Left");
  ASSERT_TRUE(pane.WaitFor(At(start + 1))) << pane.Capture();
  // Ctrl+H cycles the emphasis mode and redraws; the screen stays the reader's.
  pane.Keys("C-h");
  EXPECT_TRUE(pane.WaitFor(At(start + 1))) << pane.Capture();
  pane.Keys("C-h");
  pane.Keys("C-h");
  EXPECT_TRUE(pane.WaitFor(At(start + 1))) << pane.Capture();

  pane.Keys("Escape");
  ASSERT_TRUE(pane.WaitGone(kOfTotal)) << pane.Capture();
  // The lastread pointer is the message shown last: its ordinal is start + 1 (polled:
  // the list may show before the closing reader has written it).
  uint32_t lastRead = JlrLastRead(home + "/jam/demo_jam");
  for (int i = 0; i < 100 && lastRead != static_cast<uint32_t>(start + 1); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    lastRead = JlrLastRead(home + "/jam/demo_jam");
  }
  // A fresh JAM base numbers its messages from 1, so the ordinal is the number.
  EXPECT_EQ(lastRead, static_cast<uint32_t>(start + 1));
  // Open again: the demo's setup starts the reader on the message after the lastread one.
  pane.Keys("Enter");
  EXPECT_TRUE(pane.WaitFor(At(start + 2))) << pane.Capture();
  // The message of control bytes: glyphs, and the screen is not cleared by its ESC [2J.
  pane.Keys("C-End");
  ASSERT_TRUE(pane.WaitFor(At(kDemoJamTotal))) << pane.Capture();
  ASSERT_TRUE(pane.WaitFor("The screen stays.")) << pane.Capture();
  const std::string control = pane.Capture();
  EXPECT_NE(control.find("Escape: [" + kLeftArrow + "[2J]"), std::string::npos) << control;
  EXPECT_NE(control.find("bell: [" + kBullet + "]"), std::string::npos) << control;
  EXPECT_NE(control.find("backspace: [" + kInverseBullet + "]"), std::string::npos) << control;
  EXPECT_NE(control.find("Form feed: [" + kFemale + "]"), std::string::npos) << control;
  EXPECT_NE(control.find(kLeftArrow + "[H" + kLeftArrow + "[2JThe screen stays."), std::string::npos)
      << control;
  EXPECT_NE(control.find("Control bytes"), std::string::npos) << control;
  EXPECT_NE(control.find("DEMO.JAM"), std::string::npos) << control;

  // The kludges: hidden, then shown by View, Kludges as lines that begin with the ^A glyph.
  pane.Keys("Left");
  ASSERT_TRUE(pane.WaitFor(At(kDemoJamTotal - 1))) << pane.Capture();
  ASSERT_TRUE(pane.WaitFor("Kludges to show")) << pane.Capture();
  EXPECT_EQ(pane.Capture().find("PID: velmora_demo_home"), std::string::npos) << pane.Capture();
  pane.Keys("M-v");
  ASSERT_TRUE(pane.WaitFor("Thread tree")) << pane.Capture();  // the View menu is open
  pane.Literal("k");
  ASSERT_TRUE(pane.WaitFor(kSmiley + "PID: velmora_demo_home")) << pane.Capture();
  EXPECT_NE(pane.Capture().find(kSmiley + "TZUTC: 0300"), std::string::npos) << pane.Capture();
  EXPECT_TRUE(pane.WaitFor(At(kDemoJamTotal - 1))) << pane.Capture();
  pane.Keys("M-v");
  ASSERT_TRUE(pane.WaitFor("Thread tree")) << pane.Capture();  // the View menu is open
  pane.Literal("k");
  ASSERT_TRUE(pane.WaitGone("PID: velmora_demo_home")) << pane.Capture();
  ASSERT_TRUE(pane.WaitGone("Thread tree")) << pane.Capture();

  // The thread's first message: its replies as link marks, emphasis without markers.
  for (int i = 0; i < 4; ++i) pane.Keys("Left");
  ASSERT_TRUE(pane.WaitFor(At(kDemoJamTotal - 5))) << pane.Capture();
  ASSERT_TRUE(pane.WaitFor("Demo thread: emphasis")) << pane.Capture();
  EXPECT_TRUE(pane.WaitFor(At(kDemoJamTotal - 5) + " + + ")) << pane.Capture();
  EXPECT_NE(pane.Capture().find("This text has bold, italic, underlined and hidden words,"), std::string::npos)
      << pane.Capture();

  pane.Keys("Escape");
  ASSERT_TRUE(pane.WaitGone(kOfTotal)) << pane.Capture();

  pane.Keys("M-x");
  ASSERT_TRUE(pane.WaitFor("RUN-ENDED")) << pane.Capture();

  // Every message read and marked is still served whole by an independent JAM reader.
  ASSERT_TRUE(std::filesystem::exists(testing::kJamNntpd)) << "the 32-bit jamnntpd is missing";
  const std::string served = scratch / "served.txt";
  ASSERT_TRUE(testing::RunJamNntpd(scratch.path(), "DEMO.JAM", home + "/jam/demo_jam", served, "-"))
      << testing::ReadText(scratch / "session.txt");
  const std::string dump = testing::ReadText(served);
  EXPECT_EQ(dump.find("REFUSED"), std::string::npos) << dump;
  EXPECT_EQ(dump.find("DROPPED"), std::string::npos) << dump;
  const std::vector<testing::NntpArticle> articles = testing::ParseNntpDump(dump);
  ASSERT_EQ(articles.size(), static_cast<size_t>(kDemoJamTotal)) << dump;
  for (const testing::NntpArticle& a : articles) EXPECT_FALSE(a.body.empty()) << a.number;
  EXPECT_EQ(articles.back().Header("Subject"), "Control bytes");
  EXPECT_NE(std::find(articles.back().body.begin(), articles.back().body.end(), "--- demo"),
            articles.back().body.end());
}

}  // namespace
}  // namespace velmora
