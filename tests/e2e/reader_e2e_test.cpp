// The reader in a real terminal on a generated demo home: DEMO.JAM opens from the area
// list with its Cyrillic text shown right in the UTF-8 pane, Right and Left change the
// message and its position, Ctrl+H shows and hides the emphasis markers' effect, Esc
// closes the reader, the .jlr holds a lastread pointer, and the area opens again after it.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/temp_dir_testutil.h"
#include "tv/tmux_testutil.h"

namespace velmora {
namespace {

using testing::Quote;
using testing::TmuxPane;

// "N of 40" in the header's first row; 0 when not shown.
int ShownPosition(const std::string& screen) {
  const size_t at = screen.find(" of 40 ");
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
  ASSERT_TRUE(pane.WaitFor("DEMO.JAM")) << pane.Capture();
  pane.Literal("demo.j");
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitFor(" of 40 ")) << pane.Capture();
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
  ASSERT_TRUE(pane.WaitFor(std::to_string(start + 1) + " of 40 ")) << pane.Capture();
  pane.Keys("Right");
  ASSERT_TRUE(pane.WaitFor(std::to_string(start + 2) + " of 40 ")) << pane.Capture();
  pane.Keys("Left");
  ASSERT_TRUE(pane.WaitFor(std::to_string(start + 1) + " of 40 ")) << pane.Capture();
  // Ctrl+H cycles the emphasis mode and redraws; the screen stays the reader's.
  pane.Keys("C-h");
  EXPECT_TRUE(pane.WaitFor(std::to_string(start + 1) + " of 40 ")) << pane.Capture();
  pane.Keys("C-h");
  pane.Keys("C-h");
  EXPECT_TRUE(pane.WaitFor(std::to_string(start + 1) + " of 40 ")) << pane.Capture();

  pane.Keys("Escape");
  ASSERT_TRUE(pane.WaitGone(" of 40 ")) << pane.Capture();
  // The lastread pointer is the message shown last: its ordinal is start + 1.
  const uint32_t lastRead = JlrLastRead(home + "/jam/demo_jam");
  // A fresh JAM base numbers its messages from 1, so the ordinal is the number.
  EXPECT_EQ(lastRead, static_cast<uint32_t>(start + 1));
  // Open again: the demo's setup starts the reader on the message after the lastread one.
  pane.Keys("Enter");
  EXPECT_TRUE(pane.WaitFor(std::to_string(start + 2) + " of 40 ")) << pane.Capture();
  pane.Keys("Escape");
  ASSERT_TRUE(pane.WaitGone(" of 40 ")) << pane.Capture();

  pane.Keys("M-x");
  ASSERT_TRUE(pane.WaitFor("RUN-ENDED")) << pane.Capture();
}

}  // namespace
}  // namespace velmora
