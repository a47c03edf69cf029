// The terminal driver in a real terminal: a tmux pane runs the demo program; the test
// types keys and mouse reports, reads the pane back, and checks that the terminal is as
// it was after the program quits and after it is killed with SIGTERM.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "tv/tmux_testutil.h"

namespace velmora {
namespace {

struct TPointLike {
  int x;
  int y;
};

using testing::Quote;
using testing::ReadFile;
using testing::TmuxPane;

// xterm SGR mouse reports of the left button at a 0-based screen cell.
enum class Mouse { kPress, kMove, kRelease };
void SendMouse(const TmuxPane& pane, Mouse m, int x, int y) {
  int button = m == Mouse::kMove ? 32 : 0;  // 32: motion with the button held
  char report[32];
  std::snprintf(report, sizeof report, "\x1b[<%d;%d;%d%c", button, x + 1, y + 1,
                m == Mouse::kRelease ? 'm' : 'M');
  pane.Raw(report);
}
void Click(const TmuxPane& pane, int x, int y) {
  SendMouse(pane, Mouse::kPress, x, y);
  SendMouse(pane, Mouse::kRelease, x, y);
}
void Drag(const TmuxPane& pane, TPointLike from, TPointLike to) {
  SendMouse(pane, Mouse::kPress, from.x, from.y);
  SendMouse(pane, Mouse::kMove, (from.x + to.x) / 2, (from.y + to.y) / 2);
  SendMouse(pane, Mouse::kMove, to.x, to.y);
  SendMouse(pane, Mouse::kRelease, to.x, to.y);
}

// A screen row that starts with `background` cells of the desktop pattern.
std::string RowFrom(int background, const std::string& rest) {
  std::string row = "\n";
  for (int i = 0; i < background; ++i) row += "░";
  return row + rest;
}
std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

void StartDemo(const TmuxPane& pane) {
  pane.Literal("stty -g > " + pane.Dir() + "/before; VELMORA_DEMO_PIDFILE=" + pane.Dir() +
               "/pid " + TV_DEMO_PATH + "; stty -g > " + pane.Dir() + "/after; echo RUN\"\"-ENDED");
  pane.Keys("Enter");
}

// After the demo has ended: the terminal settings are as before, mouse reporting is
// off, and the shell echoes what is typed again.
void ExpectTerminalRestored(const TmuxPane& pane) {
  ASSERT_TRUE(pane.WaitFor("RUN-ENDED")) << pane.Capture();
  EXPECT_EQ(ReadFile(pane.Dir() + "/before"), ReadFile(pane.Dir() + "/after"));
  EXPECT_EQ(pane.MouseModes(), "0 0\n");
  pane.Literal("echo usable-again");
  pane.Keys("Enter");
  EXPECT_TRUE(pane.WaitFor("\nusable-again")) << pane.Capture();
}

TEST(TerminalDriverE2E, GlyphsKeysWindowCommandsAndTheTerminalAfterQuit) {
  ASSERT_EQ(std::system("command -v tmux >/dev/null"), 0) << "tmux is needed";
  TmuxPane pane(100, 30);
  ASSERT_TRUE(pane.WaitFor("P>"));
  StartDemo(pane);
  ASSERT_TRUE(pane.WaitFor("Key=0000 Mod=00")) << pane.Capture();
  std::string screen = pane.Capture();
  EXPECT_NE(screen.find("Box:╔═╗│─ Cyr:Привет Ctl:☺♪←•⌂"), std::string::npos) << screen;
  EXPECT_NE(screen.find("╔═[■]"), std::string::npos) << screen;
  EXPECT_NE(screen.find(" Demo "), std::string::npos) << screen;

  struct KeyCase { const char* keys; bool literal; const char* shown; };
  const KeyCase cases[] = {
      {"M-a", false, "Key=1E00 Mod=08"}, {"M-z", false, "Key=2C00 Mod=08"},
      {"F1", false, "Key=3B00 Mod=00"},  {"F12", false, "Key=8600 Mod=00"},
      {"S-F2", false, "Key=5500 Mod=02"}, {"C-Left", false, "Key=7300 Mod=04"},
      {"PageDown", false, "Key=5100 Mod=00"}, {"BTab", false, "Key=0F00 Mod=02"},
      {"ф", true, "Key=1EE4 Mod=00"},   {"Й", true, "Key=1089 Mod=02"},
      {"x", true, "Key=2D78 Mod=00"},   {"Escape", false, "Key=011B Mod=00"},
  };
  for (const KeyCase& c : cases) {
    if (c.literal)
      pane.Literal(c.keys);
    else
      pane.Keys(c.keys);
    EXPECT_TRUE(pane.WaitFor(c.shown)) << c.keys << "\n" << pane.Capture();
  }

  // Zoom fills the desktop (row 1 starts with the corner), zoom again restores it.
  pane.Keys("F5");
  EXPECT_TRUE(pane.WaitFor("\n╔═[■]")) << pane.Capture();
  pane.Keys("F5");
  EXPECT_TRUE(pane.WaitFor("\n░░╔═[■]")) << pane.Capture();
  // Ctrl+F5, then arrows move the window and Enter keeps it there.
  pane.Keys("C-F5");
  pane.Keys("Right");
  pane.Keys("Right");
  pane.Keys("Enter");
  EXPECT_TRUE(pane.WaitFor("\n░░░░╔═[■]")) << pane.Capture();
  // Close it, open another, quit.
  pane.Keys("M-F3");
  EXPECT_TRUE(pane.WaitGone("Demo")) << pane.Capture();
  pane.Keys("F3");
  EXPECT_TRUE(pane.WaitFor(" Demo ")) << pane.Capture();
  pane.Keys("M-x");
  ExpectTerminalRestored(pane);
}

TEST(TerminalDriverE2E, PasteArrivesWholeAndSigtermRestoresTheTerminal) {
  TmuxPane pane(100, 30);
  ASSERT_TRUE(pane.WaitFor("P>"));
  StartDemo(pane);
  ASSERT_TRUE(pane.WaitFor("Key=0000 Mod=00")) << pane.Capture();
  pane.Tmux("set-buffer -b p " + Quote("Привет, mail"));
  pane.Tmux("paste-buffer -p -b p -t t");
  EXPECT_TRUE(pane.WaitFor("Paste=Привет, mail")) << pane.Capture();
  std::string pid = ReadFile(pane.Dir() + "/pid");
  ASSERT_FALSE(pid.empty());
  ASSERT_EQ(kill(std::stoi(pid), SIGTERM), 0);
  ExpectTerminalRestored(pane);
}

// The window starts at screen cell (2,2), 48x8, below the one-row menu line.
TEST(TerminalDriverE2E, MouseMovesResizesZoomsAndClosesTheWindow) {
  TmuxPane pane(100, 30);
  ASSERT_TRUE(pane.WaitFor("P>"));
  StartDemo(pane);
  ASSERT_TRUE(pane.WaitFor("Key=0000 Mod=00")) << pane.Capture();
  EXPECT_EQ(pane.MouseModes(), "1 1\n");

  // A click inside arrives at the cell clicked (0-based screen cell).
  Click(pane, 20, 4);
  EXPECT_TRUE(pane.WaitFor("Mouse=20,4")) << pane.Capture();

  // Dragging the title moves the window by the mouse's way: 10 right, 4 down.
  Drag(pane, {20, 2}, {30, 6});
  EXPECT_TRUE(pane.WaitFor(RowFrom(12, "╔═[■]"))) << pane.Capture();

  // Dragging the bottom-right corner from (59,13) to (69,16) makes it 58x11.
  Drag(pane, {59, 13}, {69, 16});
  EXPECT_TRUE(pane.WaitFor(RowFrom(12, "╚" + Repeat("═", 56) + "╝"))) << pane.Capture();
  EXPECT_NE(pane.Capture().find(RowFrom(12, "╔═[■]")), std::string::npos);

  // The zoom icon (3 cells left of the right end) fills the desktop; the same icon in
  // the zoomed frame restores the window.
  Click(pane, 12 + 58 - 4, 6);
  EXPECT_TRUE(pane.WaitFor("\n╔═[■]")) << pane.Capture();
  Click(pane, 100 - 4, 1);
  EXPECT_TRUE(pane.WaitFor(RowFrom(12, "╔═[■]"))) << pane.Capture();

  // The close icon closes it.
  Click(pane, 12 + 3, 6);
  EXPECT_TRUE(pane.WaitGone(" Demo ")) << pane.Capture();

  pane.Keys("M-x");
  ASSERT_TRUE(pane.WaitFor("RUN-ENDED")) << pane.Capture();
  EXPECT_EQ(ReadFile(pane.Dir() + "/before"), ReadFile(pane.Dir() + "/after"));
  EXPECT_EQ(pane.MouseModes(), "0 0\n");
}

// A character cut short (a lone UTF-8 lead byte) waits for its rest, but does not hold
// the program: a resize meanwhile is drawn at the new size, and the next key arrives.
TEST(TerminalDriverE2E, AnUnfinishedCharacterDoesNotStopResizeOrKeys) {
  TmuxPane pane;
  ASSERT_TRUE(pane.WaitFor("P>"));
  StartDemo(pane);
  ASSERT_TRUE(pane.WaitFor("Key=0000 Mod=00")) << pane.Capture();
  pane.Raw("\xD0");
  ASSERT_EQ(pane.Tmux("resize-window -t t -x 120 -y 30"), 0);
  // Row 20 lies below the window: the desktop pattern across all 120 columns.
  EXPECT_TRUE(pane.WaitFor("\n" + Repeat("░", 120) + "\n")) << pane.Capture();
  pane.Literal("x");
  EXPECT_TRUE(pane.WaitFor("Key=2D78 Mod=00")) << pane.Capture();
  pane.Keys("M-x");
  ASSERT_TRUE(pane.WaitFor("RUN-ENDED")) << pane.Capture();
  EXPECT_EQ(ReadFile(pane.Dir() + "/before"), ReadFile(pane.Dir() + "/after"));
}

// The Linux console has 8 colours and only 64 colour pairs: the screen is still in
// colour there, not in black and white.
TEST(TerminalDriverE2E, EightColourConsoleWithSixtyFourPairsShowsColours) {
  ASSERT_EQ(std::system("infocmp linux >/dev/null 2>&1"), 0) << "the linux terminfo entry is needed";
  TmuxPane pane;
  ASSERT_TRUE(pane.WaitFor("P>"));
  pane.Literal(std::string("TERM=linux ") + TV_DEMO_PATH + "; echo RUN\"\"-ENDED");
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitFor("Key=0000 Mod=00")) << pane.Capture();
  std::string styled = pane.Output("capture-pane -p -e -t t");
  // The desktop's white background and the blue window (tmux writes each colour as its
  // own SGR sequence); in black and white neither would be there.
  EXPECT_NE(styled.find("\x1b[47m"), std::string::npos) << styled;
  EXPECT_NE(styled.find("\x1b[44m"), std::string::npos) << styled;
  pane.Keys("M-x");
  ASSERT_TRUE(pane.WaitFor("RUN-ENDED")) << pane.Capture();
}

// The system call a process waits in, from /proc/<pid>/syscall ("running" while it
// runs); poll and ppoll are 7 and 271 on x86-64.
bool WaitsInPoll(const std::string& pid) {
  std::string call = ReadFile("/proc/" + pid + "/syscall");
  return call.rfind("7 ", 0) == 0 || call.rfind("271 ", 0) == 0;
}

// Without a terminal to read (stdin is not one) the program cannot take the keyboard,
// but its loop still waits for input in poll instead of running flat out.
TEST(TerminalDriverE2E, WithoutATerminalTheLoopStillWaits) {
  TmuxPane pane;
  ASSERT_TRUE(pane.WaitFor("P>"));
  pane.Literal("VELMORA_DEMO_PIDFILE=" + pane.Dir() + "/pid " + TV_DEMO_PATH +
               " </dev/null; echo RUN\"\"-ENDED");
  pane.Keys("Enter");
  std::string pid;
  for (int i = 0; i < 200 && pid.empty(); ++i) {
    pid = ReadFile(pane.Dir() + "/pid");
    if (pid.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_FALSE(pid.empty());
  pid = pid.substr(0, pid.find('\n'));
  bool waits = false;
  for (int i = 0; i < 100 && !waits; ++i) {
    waits = WaitsInPoll(pid);
    if (!waits) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(waits) << ReadFile("/proc/" + pid + "/syscall");
  ASSERT_EQ(kill(std::stoi(pid), SIGTERM), 0);
  EXPECT_TRUE(pane.WaitFor("RUN-ENDED")) << pane.Capture();
}

}  // namespace
}  // namespace velmora
