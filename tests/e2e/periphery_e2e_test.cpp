// Help, area archives and the screen grab in a real terminal, on a scratch copy of the
// demo home: F1 on the area list and in a dialog, a followed reference and the way
// back; DEMO.JAM exported to an arj archive, imported again and read, and gone after a
// restart with temp empty; the screen grab waiting in poll and writing Block.tmp.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <sys/utsname.h>
#include <thread>

#include "e2e/demo_home_testutil.h"
#include "platform/temp_dir_testutil.h"
#include "tv/tmux_testutil.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using testing::Quote;
using testing::TmuxPane;

class DemoHome {
 public:
  DemoHome() {
    const std::string gen = std::string(VELMORA_BUILD_DIR) + "/tools/velmora_demo_home " + Quote(home) + " " +
                            Quote(VELMORA_BUILD_DIR) + " " + Quote(VELMORA_SHARED_DIR) + " >/dev/null";
    ok = std::system(gen.c_str()) == 0;
  }
  // Starts the program in the pane; the line "RUN-ENDED" follows its end.
  void Start(const TmuxPane& pane) const {
    pane.Literal("cd " + Quote(home) + "; VELMORA=" + Quote(home) + " DISPLAY= WAYLAND_DISPLAY= ASAN_OPTIONS=detect_leaks=0 " +
                 VELMORA_BUILD_DIR + "/velmora -NOFE; echo RUN\"\"-ENDED");
    pane.Keys("Enter");
  }
  testing::TempDir scratch;
  std::string home = scratch / "home";
  bool ok = false;
};

// The start-up scan takes the first key or command that comes while it runs, so the key
// is pressed again every two seconds until the text shows (a second F1 in the help
// window does nothing).
bool PressUntil(const TmuxPane& pane, const std::string& key, const std::string& text) {
  const auto end = std::chrono::steady_clock::now() + TmuxPane::kWaitLimit;
  while (std::chrono::steady_clock::now() < end) {
    pane.Keys(key);
    if (pane.WaitFor(text, true, std::chrono::seconds(2))) return true;
  }
  return false;
}

// Past the start-up scan: help opened on the area list and closed again.
void PastTheScan(const TmuxPane& pane) { ASSERT_TRUE(testing::WaitPastStartupScan(pane)) << pane.Capture(); }

// Polls for a file that the program writes until it holds `lines` lines; its text.
std::string WaitForLines(const std::string& path, long lines) {
  std::string text;
  for (int i = 0; i < 450; ++i) {
    text = testing::ReadFile(path);
    if (std::count(text.begin(), text.end(), '\n') >= lines) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return text;
}

// What arj itself lists in an archive.
std::string ArjListing(const std::string& archive) {
  testing::TempDir out;
  const std::string cmd = "arj l " + Quote(archive) + " > " + Quote(out / "list") + " 2>&1";
  if (std::system(cmd.c_str()) != 0) return {};
  return testing::ReadFile(out / "list");
}

TEST(PeripheryE2E, HelpOnTheAreaListAndInADialogFollowsAReferenceAndComesBack) {
  ASSERT_EQ(std::system("command -v tmux >/dev/null"), 0) << "tmux is needed";
  DemoHome demo;
  ASSERT_TRUE(demo.ok);
  TmuxPane pane(100, 30);
  ASSERT_TRUE(pane.WaitFor("P>"));
  demo.Start(pane);
  ASSERT_TRUE(pane.WaitFor("DEMO.JAM")) << pane.Capture();
  ASSERT_TRUE(PressUntil(pane, "F1", "The area list shows the areas")) << pane.Capture();
  // The first reference (the reader) is selected; Tab goes on to the message list.
  pane.Keys("Tab");
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitFor("The message list shows one row per message")) << pane.Capture();
  pane.Keys("M-F1");
  ASSERT_TRUE(pane.WaitFor("The area list shows the areas")) << pane.Capture();
  pane.Keys("Escape");
  ASSERT_TRUE(pane.WaitGone("The area list shows the areas")) << pane.Capture();
  // In the export dialog F1 shows the topic of the archives.
  pane.Literal("demo.j");
  pane.Keys("F10");
  ASSERT_TRUE(pane.WaitFor("Velmora  Areas  Setup")) << pane.Capture();
  pane.Keys("a");
  ASSERT_TRUE(pane.WaitFor("Export to archive")) << pane.Capture();
  pane.Keys("e");
  ASSERT_TRUE(pane.WaitFor("Export area DEMO.JAM")) << pane.Capture();
  pane.Keys("F1");
  ASSERT_TRUE(pane.WaitFor("Export to archive (Areas menu) writes")) << pane.Capture();
  pane.Keys("Escape");
  ASSERT_TRUE(pane.WaitGone("Export to archive (Areas menu) writes")) << pane.Capture();
  pane.Keys("Escape");
  ASSERT_TRUE(pane.WaitGone("Export area DEMO.JAM")) << pane.Capture();
  // Without a help file: string 150.
  fs::remove(demo.home + "/velmora.hlp");
  pane.Keys("F1");
  ASSERT_TRUE(pane.WaitFor("The help file cannot be opened")) << pane.Capture();
  pane.Keys("Enter");
  pane.Keys("M-x");
  ASSERT_TRUE(pane.WaitFor("RUN-ENDED")) << pane.Capture();
}

TEST(PeripheryE2E, AnAreaExportedToArjIsImportedReadAndGoneAfterARestart) {
  ASSERT_EQ(std::system("command -v tmux >/dev/null"), 0) << "tmux is needed";
  ASSERT_EQ(std::system("command -v arj >/dev/null"), 0) << "arj is needed (scripts/bootstrap)";
  DemoHome demo;
  ASSERT_TRUE(demo.ok);
  const std::string arch = demo.home + "/archive/";
  TmuxPane pane(100, 30);
  ASSERT_TRUE(pane.WaitFor("P>"));
  demo.Start(pane);
  PastTheScan(pane);
  pane.Literal("demo.j");
  pane.Keys("F10");
  ASSERT_TRUE(pane.WaitFor("Velmora  Areas  Setup")) << pane.Capture();
  pane.Keys("a");
  pane.Keys("e");
  ASSERT_TRUE(pane.WaitFor("Export area DEMO.JAM")) << pane.Capture();
  pane.Literal("AREA1");
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitGone("Export area DEMO.JAM")) << pane.Capture();
  // The line goes to descript.ion once arj has packed the archive.
  for (int i = 0; i < 450 && testing::ReadFile(arch + "descript.ion") != "AREA1 AREA1"; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_TRUE(fs::exists(arch + "AREA1.arj"));
  EXPECT_EQ(testing::ReadFile(arch + "descript.ion"), "AREA1 AREA1");
  // The peer lists what the program packed.
  const std::string list = ArjListing(arch + "AREA1.arj");
  EXPECT_NE(list.find("AREA1"), std::string::npos) << list;
  pane.Keys("F10");
  ASSERT_TRUE(pane.WaitFor("Velmora  Areas  Setup")) << pane.Capture();
  pane.Keys("a");
  pane.Keys("v");
  ASSERT_TRUE(pane.WaitFor("Import an area archive")) << pane.Capture();
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitFor("AREA1.arj")) << pane.Capture();
  // The panels sort by tag: the temporary area is the first row. Its reader shows a
  // message of the imported base under the archive's name.
  pane.Keys("Home");
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitFor("Msg  :")) << pane.Capture();
  EXPECT_TRUE(pane.WaitFor(" AREA1.arj ")) << pane.Capture();
  EXPECT_TRUE(pane.WaitFor(" of 46 ")) << pane.Capture();
  pane.Keys("Escape");
  ASSERT_TRUE(pane.WaitGone("Msg  :")) << pane.Capture();
  pane.Keys("M-x");
  ASSERT_TRUE(pane.WaitFor("RUN-ENDED")) << pane.Capture();
  EXPECT_TRUE(fs::is_empty(arch + "temp"));
  // After a restart the temporary area is gone.
  pane.Keys("clear");
  pane.Keys("Enter");
  demo.Start(pane);
  // Alt+X typed during the second start-up scan would be dropped.
  PastTheScan(pane);
  EXPECT_EQ(pane.Capture().find("AREA1.arj"), std::string::npos) << pane.Capture();
  pane.Keys("M-x");
  ASSERT_TRUE(pane.WaitFor("RUN-ENDED")) << pane.Capture();
}

std::set<long> PollCalls() {
  utsname u{};
  uname(&u);
  std::string m = u.machine;
  if (m == "x86_64") return {7, 271};
  if (m == "aarch64") return {73};
  return {};
}

TEST(PeripheryE2E, TheScreenGrabWaitsInPollAndWritesBlockTmp) {
  ASSERT_EQ(std::system("command -v tmux >/dev/null"), 0) << "tmux is needed";
  DemoHome demo;
  ASSERT_TRUE(demo.ok);
  TmuxPane pane(100, 30);
  ASSERT_TRUE(pane.WaitFor("P>"));
  pane.Literal("echo $$ > " + pane.Dir() + "/shell");
  pane.Keys("Enter");
  demo.Start(pane);
  PastTheScan(pane);
  // The grab shows its rectangle (columns 11 to 22 of row 5) in inverted colours.
  const auto styledRow5 = [&] {
    std::istringstream rows(pane.Output("capture-pane -e -p -t t"));
    std::string row;
    for (int y = 0; y <= 5 && std::getline(rows, row); ++y) {
    }
    return row;
  };
  const std::string before = styledRow5();
  pane.Raw("\x1b[2;4~");  // Shift+Alt+Ins
  std::string during = before;
  for (int i = 0; i < 450 && during == before; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    during = styledRow5();
  }
  ASSERT_NE(during, before) << "the grab does not show its rectangle";
  // The program is the shell's child; while the grab runs it waits in poll.
  const std::string shell = testing::ReadFile(pane.Dir() + "/shell");
  std::string pid;
  for (int i = 0; i < 50 && pid.empty(); ++i) {
    std::istringstream kids(testing::ReadFile("/proc/" + shell.substr(0, shell.find('\n')) + "/task/" +
                                              shell.substr(0, shell.find('\n')) + "/children"));
    kids >> pid;
    if (pid.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_FALSE(pid.empty());
  const std::set<long> calls = PollCalls();
  int inPoll = 0, waiting = 0;
  for (int i = 0; i < 20; ++i) {
    std::string sys = testing::ReadFile("/proc/" + pid + "/syscall");
    if (!sys.empty() && sys[0] != 'r') {
      ++waiting;
      if (calls.count(std::stol(sys))) ++inPoll;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_GE(waiting, 5);
  EXPECT_GE(inPoll * 4, waiting * 3) << "the grab is not waiting in poll";
  // Widen to the left edge and take three rows: the rows of the screen there.
  for (int i = 0; i < 4; ++i) pane.Keys("C-Left");
  pane.Keys("S-Down");
  pane.Keys("S-Down");
  pane.Keys("Enter");
  const std::string text = WaitForLines(demo.home + "/Block.tmp", 3);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3) << text;
  EXPECT_EQ(text.find('\n'), 12u) << text;  // 12 columns a row
  pane.Keys("M-x");
  ASSERT_TRUE(pane.WaitFor("RUN-ENDED")) << pane.Capture();
}

}  // namespace
}  // namespace velmora
