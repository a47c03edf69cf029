// The editor window in a real terminal on a generated demo home: the notepad opens from
// the program menu on its stamp, takes typed text, and a SIGKILL while it is open leaves
// Scriblet whole (what was there, and the new stamp); the next opening stamps again
// under it and Esc writes the typed text back.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdio>
#include <string>

#include "platform/temp_dir_testutil.h"
#include "tv/tmux_testutil.h"

namespace velmora {
namespace {

using testing::Quote;
using testing::ReadFile;
using testing::TmuxPane;

// The stamp line as the notepad writes it, with its date and time left out: six C4h,
// "< ", and after the date and time " >" and thirty-six C4h.
bool IsStamp(const std::string& line) {
  const std::string head = std::string(6, '\xC4') + "< ";
  const std::string tail = " >" + std::string(36, '\xC4');
  return line.size() == head.size() + 19 + tail.size() && line.compare(0, head.size(), head) == 0 &&
         line.compare(line.size() - tail.size(), tail.size(), tail) == 0;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at < text.size()) {
    const size_t nl = text.find('\n', at);
    out.push_back(text.substr(at, nl == std::string::npos ? std::string::npos : nl - at));
    if (nl == std::string::npos) break;
    at = nl + 1;
  }
  return out;
}

void StartProgram(TmuxPane& pane, const std::string& home, const std::string& pidFile) {
  pane.Literal("sh -c " + Quote("echo $$ > " + Quote(pidFile) + "; exec env VELMORA=" + Quote(home) +
                                " ASAN_OPTIONS=detect_leaks=0 " + VELMORA_BUILD_DIR + "/velmora -NOFE -NOSCAN") +
               "; echo RUN\"\"-ENDED");
  pane.Keys("Enter");
}

void OpenNotepadFromMenu(TmuxPane& pane) {
  ASSERT_TRUE(pane.WaitFor("DEMO.JAM")) << pane.Capture();
  // On a loaded machine the first key may come before the program reads keys: ask again
  // while the menu bar is not shown.
  bool shown = false;
  for (int attempt = 0; attempt < 5 && !shown; ++attempt) {
    if (pane.Capture().find("Velmora  Areas") == std::string::npos) pane.Keys("F10");
    shown = pane.WaitFor("Velmora  Areas");
  }
  ASSERT_TRUE(shown) << pane.Capture();
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitFor("Notepad")) << pane.Capture();
  pane.Literal("n");
  ASSERT_TRUE(pane.WaitFor("Scriblet")) << pane.Capture();
}

TEST(EditorWindowE2E, TheNotepadSurvivesAKillAndStampsEachOpening) {
  ASSERT_EQ(std::system("command -v tmux >/dev/null"), 0) << "tmux is needed";
  velmora::testing::TempDir scratch;
  const std::string home = scratch / "home";
  const std::string gen = std::string(VELMORA_BUILD_DIR) + "/tools/velmora_demo_home " + Quote(home) + " " +
                          Quote(VELMORA_BUILD_DIR) + " " + Quote(VELMORA_SHARED_DIR) + " >/dev/null";
  ASSERT_EQ(std::system(gen.c_str()), 0);
  testing::PutFile(home + "/Scriblet", "Old note\n");
  const std::string pidFile = scratch / "pid";
  {
    TmuxPane pane(100, 30);
    ASSERT_TRUE(pane.WaitFor("P>"));
    StartProgram(pane, home, pidFile);
    OpenNotepadFromMenu(pane);
    pane.Literal("Typed before the crash");
    ASSERT_TRUE(pane.WaitFor("Typed before the crash")) << pane.Capture();
    const int pid = std::stoi(ReadFile(pidFile));
    ASSERT_GT(pid, 1);
    ASSERT_EQ(::kill(pid, SIGKILL), 0);
    ASSERT_TRUE(pane.WaitFor("RUN-ENDED")) << pane.Capture();
  }
  std::vector<std::string> lines = Lines(ReadFile(home + "/Scriblet"));
  ASSERT_EQ(lines.size(), 3u) << ReadFile(home + "/Scriblet");
  EXPECT_EQ(lines[0], "Old note");
  EXPECT_TRUE(IsStamp(lines[1])) << lines[1];
  EXPECT_EQ(lines[2], "");

  TmuxPane pane(100, 30);
  ASSERT_TRUE(pane.WaitFor("P>"));
  StartProgram(pane, home, pidFile);
  OpenNotepadFromMenu(pane);
  pane.Literal("Kept this time");
  ASSERT_TRUE(pane.WaitFor("Kept this time")) << pane.Capture();
  pane.Keys("Escape");
  ASSERT_TRUE(pane.WaitGone("Scriblet")) << pane.Capture();
  pane.Keys("M-x");
  ASSERT_TRUE(pane.WaitFor("RUN-ENDED")) << pane.Capture();
  lines = Lines(ReadFile(home + "/Scriblet"));
  ASSERT_EQ(lines.size(), 5u) << ReadFile(home + "/Scriblet");
  EXPECT_EQ(lines[0], "Old note");
  EXPECT_TRUE(IsStamp(lines[1]));
  EXPECT_EQ(lines[2], "");
  EXPECT_TRUE(IsStamp(lines[3])) << "the second stamp right under the empty line";
  EXPECT_EQ(lines[4], "Kept this time");
}

}  // namespace
}  // namespace velmora
