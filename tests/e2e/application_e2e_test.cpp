// The full-screen program in a real terminal: a tmux pane runs build/velmora on a
// scratch home holding the built resource files; the test types what a user types,
// reads the screen, and afterwards the terminal settings and the files.
#include <gtest/gtest.h>
#include <sys/utsname.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "platform/temp_dir_testutil.h"
#include "setup/setup_format.h"
#include "tv/tmux_testutil.h"

namespace velmora {
namespace {

using testing::Quote;
using testing::TmuxPane;

struct Home {
  Home() {
    for (const char* f : {"velmora.lng", "velmora.dlg"})
      std::filesystem::copy_file(std::string(VELMORA_BUILD_DIR) + "/" + f, dir / f);
  }
  testing::TempDir dir;
  std::string operator/(const char* name) const { return dir / name; }
};

// Starts the program in the pane: the terminal settings before and after, its pid and its
// exit code go to files of the pane's directory.
void Start(const TmuxPane& pane, const Home& home, const std::string& args = "") {
  const std::string d = pane.Dir();
  const std::string run = "echo $$ > " + d + "/pid; exec " + VELMORA_BUILD_DIR + "/velmora " + args;
  pane.Literal("stty -a > " + d + "/before; VELMORA=" + Quote(home.dir.path()) +
               " ASAN_OPTIONS=detect_leaks=0 sh -c " + Quote(run) + "; echo $? > " + d + "/rc; stty -a > " + d + "/after; echo RUN\"\"-ENDED");
  pane.Keys("Enter");
}

// After the run: its exit code, and the terminal as it was.
int Finish(const TmuxPane& pane) {
  EXPECT_TRUE(pane.WaitFor("RUN-ENDED")) << pane.Capture();
  EXPECT_EQ(testing::ReadFile(pane.Dir() + "/before"), testing::ReadFile(pane.Dir() + "/after"));
  EXPECT_EQ(pane.MouseModes(), "0 0\n");
  return std::stoi("0" + testing::ReadFile(pane.Dir() + "/rc"));
}

// A first run (no tosser configuration ever imported) shows the groups dialog; Esc
// closes it, keeping group 0 as it is.
void CloseFirstRunGroups(const TmuxPane& pane) {
  ASSERT_TRUE(pane.WaitFor("User name")) << pane.Capture();
  pane.Keys("Escape");
  ASSERT_TRUE(pane.WaitGone("User name")) << pane.Capture();
}

std::string Row(const TmuxPane& pane, int y) {
  std::istringstream lines(pane.Capture());
  std::string line;
  for (int i = 0; i <= y && std::getline(lines, line); ++i) {
  }
  return line;
}

TEST(ApplicationE2E, DesktopClockMenusAboutAndQuit) {
  ASSERT_EQ(std::system("command -v tmux >/dev/null"), 0) << "tmux is needed";
  Home home;
  testing::PutFile(home / "Block.tmp", "clipboard");
  TmuxPane pane(80, 25);
  ASSERT_TRUE(pane.WaitFor("P>"));
  Start(pane, home);
  // A first run asks for the tosser's directory; Esc leaves it as it is.
  ASSERT_TRUE(pane.WaitFor("Enter FastEcho Path")) << pane.Capture();
  pane.Keys("Escape");
  ASSERT_TRUE(pane.WaitGone("Enter FastEcho Path")) << pane.Capture();
  CloseFirstRunGroups(pane);
  ASSERT_TRUE(pane.WaitFor("F10 Menu")) << pane.Capture();
  // The clock at the top right, and its seconds move. The first idle time draws it.
  std::string top = Row(pane, 0);
  for (int i = 0; i < 450 && (top.size() < 9 || top[top.size() - 3] != ':'); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    top = Row(pane, 0);
  }
  ASSERT_GE(top.size(), 9u);
  const std::string clock = top.substr(top.size() - 9);  // " hh:mm:ss" (blanks cut by tmux)
  EXPECT_EQ(clock[0], ' ');
  EXPECT_EQ(clock[3], ':') << top;
  EXPECT_EQ(clock[6], ':') << top;
  EXPECT_TRUE(pane.WaitFor(clock, false)) << "the clock stands still";
  // The prompt line above the status line.
  EXPECT_NE(Row(pane, 23).find(">"), std::string::npos) << pane.Capture();
  // F10 opens the menu bar; Enter opens the first menu, Enter again runs About.
  pane.Keys("F10");
  ASSERT_TRUE(pane.WaitFor("Velmora  Areas  Setup")) << pane.Capture();
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitFor("Window list")) << pane.Capture();
  EXPECT_TRUE(pane.WaitFor("E")) << pane.Capture();
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitFor("-=VELMORA=-")) << pane.Capture();
  EXPECT_TRUE(pane.WaitFor("Version 1.52/D32"));
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitGone("-=VELMORA=-")) << pane.Capture();
  EXPECT_TRUE(pane.WaitGone("Velmora  Areas  Setup")) << pane.Capture();  // the bar hides again
  // A left click on row 0 shows the menu bar as well (xterm SGR mouse report).
  pane.Raw("\x1b[<0;12;1M\x1b[<0;12;1m");
  ASSERT_TRUE(pane.WaitFor("Next unread area")) << pane.Capture();  // the menu under the click
  pane.Keys("Escape");  // a menu opened by the mouse closes whole
  ASSERT_TRUE(pane.WaitGone("Next unread area")) << pane.Capture();
  ASSERT_TRUE(pane.WaitGone("Velmora  Areas  Setup")) << pane.Capture();
  pane.Keys("M-x");
  EXPECT_EQ(Finish(pane), 0);
  EXPECT_FALSE(std::filesystem::exists(home / "Block.tmp"));
}

// The numbers of the system calls that wait on descriptors on this machine.
std::set<long> PollCalls() {
  utsname u{};
  uname(&u);
  std::string m = u.machine;
  if (m == "x86_64") return {7, 271};   // poll, ppoll
  if (m == "aarch64") return {73};      // ppoll
  return {};
}

TEST(ApplicationE2E, TheIdleProgramWaitsInPoll) {
  Home home;
  TmuxPane pane(80, 25);
  ASSERT_TRUE(pane.WaitFor("P>"));
  Start(pane, home, "-NOFE");  // no tosser import, so no question at start
  CloseFirstRunGroups(pane);
  ASSERT_TRUE(pane.WaitFor("F10 Menu")) << pane.Capture();
  const std::string pid = testing::ReadFile(pane.Dir() + "/pid");
  const std::string proc = "/proc/" + pid.substr(0, pid.find('\n'));
  const std::set<long> calls = PollCalls();
  ASSERT_FALSE(calls.empty()) << "no poll numbers known for this machine";
  // Samples of the system call it sits in ("running" when it is on a CPU), and the CPU
  // time it used meanwhile: an idle program waits in poll and uses next to none.
  auto cpuTicks = [&] {
    std::istringstream stat(testing::ReadFile(proc + "/stat"));
    std::string field;
    long ticks = 0;
    for (int i = 1; i <= 15 && stat >> field; ++i)
      if (i == 14 || i == 15) ticks += std::stol(field);  // utime, stime
    return ticks;
  };
  const long ticksBefore = cpuTicks();
  int inPoll = 0, waiting = 0;
  for (int i = 0; i < 20; ++i) {
    std::string sys = testing::ReadFile(proc + "/syscall");
    if (!sys.empty() && sys[0] != 'r') {
      ++waiting;
      if (calls.count(std::stol(sys))) ++inPoll;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  const long ticksUsed = cpuTicks() - ticksBefore;
  EXPECT_GE(waiting, 5) << "the idle program is hardly ever waiting";
  EXPECT_GE(inPoll * 4, waiting * 3) << "the idle program is not waiting in poll";
  EXPECT_LT(ticksUsed, 50) << "the idle program used " << ticksUsed << " ticks in a second";
  pane.Keys("M-x");
  EXPECT_EQ(Finish(pane), 0);
}

TEST(ApplicationE2E, AChangeInTheInterfaceDialogAsksBeforeQuittingAndIsInTheSetupFile) {
  Home home;
  TmuxPane pane(80, 25);
  ASSERT_TRUE(pane.WaitFor("P>"));
  Start(pane, home, "-NOFE");  // no tosser import, so no question at start
  CloseFirstRunGroups(pane);
  ASSERT_TRUE(pane.WaitFor("F10 Menu")) << pane.Capture();
  // Options, Interface; then to the Confirmation check box and set "Confirm quit".
  pane.Keys("F10");
  ASSERT_TRUE(pane.WaitFor("Velmora  Areas  Setup")) << pane.Capture();
  pane.Keys("o");
  ASSERT_TRUE(pane.WaitFor("Message list")) << pane.Capture();
  pane.Keys("i");
  ASSERT_TRUE(pane.WaitFor("Confirm quit")) << pane.Capture();
  pane.Keys("M-o");
  pane.Keys("Space");
  ASSERT_TRUE(pane.WaitFor("[X] Confirm quit")) << pane.Capture();
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitGone("Confirm quit")) << pane.Capture();
  pane.Keys("M-x");
  ASSERT_TRUE(pane.WaitFor("Do you really want to quit?")) << pane.Capture();
  pane.Keys("n");
  ASSERT_TRUE(pane.WaitGone("Do you really want to quit?")) << pane.Capture();
  pane.Keys("M-x");
  ASSERT_TRUE(pane.WaitFor("Do you really want to quit?")) << pane.Capture();
  pane.Keys("y");
  EXPECT_EQ(Finish(pane), 0);
  // The Confirmation word of the interface block, after the fixed blocks before it.
  const std::string cfg = testing::GetFile(home / "velmora.cfg");
  namespace sf = setup_format;
  const size_t fastEcho = sf::kSignature.size() + 2 + sf::kRecordSize + 4 + 2 * sf::kPanelSetupSize +
                          sf::kQuickAreasSize;
  ASSERT_GT(cfg.size(), fastEcho);
  const size_t block = fastEcho + 1 + static_cast<uint8_t>(cfg[fastEcho]);
  ASSERT_GT(cfg.size(), block + sf::kInterfaceSetupSize);
  EXPECT_EQ(static_cast<uint8_t>(cfg[block + sf::kIfConfirmation]), 0x01);
  EXPECT_EQ(static_cast<uint8_t>(cfg[block + sf::kIfInterface]), 0x00);
}

TEST(ApplicationE2E, ThePaletteIsSavedToAndLoadedFromTheColoursDirectory) {
  Home home;
  std::filesystem::create_directory(home / "colors");
  TmuxPane pane(80, 25);
  ASSERT_TRUE(pane.WaitFor("P>"));
  Start(pane, home, "-NOFE");  // no tosser import, so no question at start
  CloseFirstRunGroups(pane);
  ASSERT_TRUE(pane.WaitFor("F10 Menu")) << pane.Capture();
  // The program's own directory, which the palette dialogs leave as it is.
  const auto cwd = [&] {
    std::string pid = testing::ReadFile(pane.Dir() + "/pid");
    while (!pid.empty() && pid.back() == '\n') pid.pop_back();
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/" + pid + "/cwd", ec).string();
  };
  const std::string startDir = cwd();
  ASSERT_FALSE(startDir.empty());
  pane.Keys("F10");
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitFor("Save palette")) << pane.Capture();
  pane.Keys("s");
  ASSERT_TRUE(pane.WaitFor("Save the palette")) << pane.Capture();
  pane.Literal("mine");
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitGone("Save the palette")) << pane.Capture();
  std::error_code ec;  // the file is written just after the dialog has gone
  for (int i = 0; i < 200 && std::filesystem::file_size(home / "colors/mine.pal", ec) != 256; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const std::string saved = testing::GetFile(home / "colors/mine.pal");
  ASSERT_EQ(saved.size(), 256u);
  EXPECT_EQ(static_cast<uint8_t>(saved[0]), 200);
  // Loading it back: no error box, the dialog closes.
  pane.Keys("F10");
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitFor("Load palette")) << pane.Capture();
  pane.Keys("l");
  ASSERT_TRUE(pane.WaitFor("mine.pal")) << pane.Capture();
  pane.Literal("mine.pal");
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitGone("mine.pal")) << pane.Capture();
  // The menu bar comes only once the load is over: an error box would take F10.
  pane.Keys("F10");
  ASSERT_TRUE(pane.WaitFor("Velmora  Areas  Setup")) << pane.Capture();
  EXPECT_EQ(pane.Capture().find("Cannot open"), std::string::npos) << pane.Capture();
  pane.Keys("Escape");
  ASSERT_TRUE(pane.WaitGone("Velmora  Areas  Setup")) << pane.Capture();
  EXPECT_EQ(cwd(), startDir);
  pane.Keys("M-x");
  EXPECT_EQ(Finish(pane), 0);
}

TEST(ApplicationE2E, AMissingLanguageFileLeavesTheTerminalUntouched) {
  Home home;
  std::filesystem::remove(home / "velmora.lng");
  TmuxPane pane(80, 25);
  ASSERT_TRUE(pane.WaitFor("P>"));
  Start(pane, home);
  EXPECT_EQ(Finish(pane), 0);
  EXPECT_NE(pane.Capture().find("FATAL: Could not open resource file"), std::string::npos) << pane.Capture();
}

TEST(ApplicationE2E, ADamagedDialogFileEndsWith219AndTheTerminalRestored) {
  Home home;
  // Object 4, the status line, is loaded once the terminal is taken: its type number is
  // overwritten with one that is not registered.
  std::string dlg = testing::GetFile(home / "velmora.dlg");
  const size_t at = static_cast<uint8_t>(dlg[2 + 2 * 4]) | static_cast<uint8_t>(dlg[3 + 2 * 4]) << 8;
  ASSERT_LT(at + 4, dlg.size());
  dlg.replace(at, 4, "\x7F\x7F\x7F\x7F");
  testing::PutFile(home / "velmora.dlg", dlg);
  TmuxPane pane(80, 25);
  ASSERT_TRUE(pane.WaitFor("P>"));
  Start(pane, home);
  EXPECT_EQ(Finish(pane), 219);
}

}  // namespace
}  // namespace velmora
