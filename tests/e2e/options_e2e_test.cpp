// The option dialogs in a real terminal on a scratch copy of the demo home: the viewer
// settings (WhoTo and the Crash attribute of new echomail), the colours dialog with the
// terminal's sixteen colours (the red bar of colour 1 sent as OSC 4 at once, put back by
// Cancel, the terminal's own colours given back by OSC 104 at exit), kept in velmora.cfg
// and shown again after a restart; the nodelists, added without the process ever leaving
// its directory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>

#include "e2e/demo_home_testutil.h"
#include "platform/temp_dir_testutil.h"
#include "setup/setup_format.h"
#include "tv/tmux_testutil.h"

namespace velmora {
namespace {

using testing::Quote;
using testing::TmuxPane;

const std::string kOsc4Blue63Red = "\x1b]4;4;rgb:ff/00/aa\x1b\\";
const std::string kOsc4Blue = "\x1b]4;4;rgb:00/00/aa\x1b\\";
const std::string kOsc104 = "\x1b]104";

struct ProgramRun {
  ProgramRun(const std::string& home, const std::string& log) : home_(home), log_(log) {}
  // Starts the program with its output bytes logged, and waits for the area list.
  void Start(const TmuxPane& pane) const {
    pane.Tmux("pipe-pane -t t -o " + Quote("cat >> " + Quote(log_)));
    const std::string run = "echo $$ > " + Quote(log_ + ".pid") + "; exec " + VELMORA_BUILD_DIR + "/velmora -NOFE";
    pane.Literal("VELMORA=" + Quote(home_) + " ASAN_OPTIONS=detect_leaks=0 sh -c " + Quote(run) +
                 "; echo RUN\"\"-ENDED");
    pane.Keys("Enter");
  }
  std::string home_, log_;
};

// The demo home the tools make, at `home`.
bool MakeDemoHome(const std::string& home) {
  const std::string gen = std::string(VELMORA_BUILD_DIR) + "/tools/velmora_demo_home " + Quote(home) + " " +
                          Quote(VELMORA_BUILD_DIR) + " " + Quote(VELMORA_SHARED_DIR) + " >/dev/null";
  return std::system(gen.c_str()) == 0;
}

// Waits until the log of the program's output holds `bytes`.
bool LogShows(const std::string& log, const std::string& bytes) {
  for (int i = 0; i < 200; ++i) {
    if (testing::ReadFile(log).find(bytes) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// The main menu's `menu` (by its letter), then its item `letter`; each step waits
// for what it opens.
void OpenMenuItem(const TmuxPane& pane, const char* menu, const char* letter, const std::string& title) {
  // Only once the start-up scan is past (it would take the key).
  pane.Keys("F10");
  ASSERT_TRUE(pane.WaitFor("Velmora  Areas  Setup")) << pane.Capture();  // the bar shown
  pane.Keys(menu);
  ASSERT_TRUE(pane.WaitFor("\xe2\x94\x80\xe2\x94\x90")) << pane.Capture();  // the submenu's corner
  pane.Keys(letter);
  ASSERT_TRUE(pane.WaitFor(title)) << pane.Capture();
}

void OpenOptionsItem(const TmuxPane& pane, const char* letter, const std::string& title) {
  OpenMenuItem(pane, "o", letter, title);
}

TEST(OptionsE2E, ViewerSettingsAndTheTerminalColoursAreKeptAcrossARestart) {
  ASSERT_EQ(std::system("command -v tmux >/dev/null"), 0) << "tmux is needed";
  velmora::testing::TempDir scratch;
  const std::string home = scratch / "home";
  ASSERT_TRUE(MakeDemoHome(home));
  const std::string cfgBefore = testing::GetFile(home + "/velmora.cfg");
  TmuxPane pane(100, 30);
  ASSERT_TRUE(pane.WaitFor("P>"));
  const std::string log1 = scratch / "first.log";
  ProgramRun(home, log1).Start(pane);
  ASSERT_TRUE(testing::WaitPastStartupScan(pane)) << pane.Capture();

  // Viewer: WhoTo "Sysop", echomail attributes with Crash; Cancel first keeps nothing.
  OpenOptionsItem(pane, "v", "Viewer settings");
  pane.Literal("Nobody");
  pane.Keys("Escape");
  ASSERT_TRUE(pane.WaitGone("Viewer settings")) << pane.Capture();
  OpenOptionsItem(pane, "v", "Viewer settings");
  EXPECT_EQ(pane.Capture().find("Nobody"), std::string::npos) << pane.Capture();
  pane.Literal("Sysop");
  pane.Keys("M-h");
  ASSERT_TRUE(pane.WaitFor("Attributes")) << pane.Capture();
  pane.Keys("M-c");
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitGone("Attributes")) << pane.Capture();
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitGone("Viewer settings")) << pane.Capture();

  // Colours, VGA palette: colour 1's red bar to 63 reaches the terminal at once; Cancel
  // sends the old colour back.
  OpenOptionsItem(pane, "c", "Colors");
  pane.Keys("M-v");
  ASSERT_TRUE(pane.WaitFor("VGA Palette")) << pane.Capture();
  pane.Keys("Down");
  pane.Keys("Tab");
  pane.Keys("End");
  ASSERT_TRUE(pane.WaitFor("63")) << pane.Capture();
  EXPECT_TRUE(LogShows(log1, kOsc4Blue63Red));
  pane.Keys("Escape");
  ASSERT_TRUE(pane.WaitGone("VGA Palette")) << pane.Capture();
  EXPECT_TRUE(LogShows(log1, kOsc4Blue));
  // Again, with OK in both dialogs.
  pane.Keys("M-v");
  ASSERT_TRUE(pane.WaitFor("VGA Palette")) << pane.Capture();
  pane.Keys("Down");
  pane.Keys("Tab");
  pane.Keys("End");
  ASSERT_TRUE(pane.WaitFor("63")) << pane.Capture();
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitGone("VGA Palette")) << pane.Capture();
  pane.Keys("M-k");  // OK of the colours dialog
  ASSERT_TRUE(pane.WaitGone("Colors")) << pane.Capture();
  pane.Keys("M-x");
  ASSERT_TRUE(pane.WaitFor("RUN-ENDED")) << pane.Capture();
  EXPECT_TRUE(LogShows(log1, kOsc104));

  // velmora.cfg: WhoTo, the echomail attributes and colour 1 as set.
  const std::string cfg = testing::GetFile(home + "/velmora.cfg");
  namespace sf = setup_format;
  const size_t rec = sf::kSignature.size() + 2;
  ASSERT_GT(cfg.size(), rec + sf::kRecordSize);
  EXPECT_NE(cfg, cfgBefore);
  EXPECT_EQ(cfg.substr(rec + sf::kWhoTo, 6), std::string("\x05Sysop"));
  EXPECT_EQ(static_cast<uint8_t>(cfg[rec + sf::kDefaultEchoAttr]), 0x42);
  EXPECT_EQ(cfg.substr(rec + sf::kPalette + 3, 3), std::string("\x3F\x00\x2A", 3));

  // The next start sends the new colour and shows the settings kept.
  const std::string log2 = scratch / "second.log";
  pane.Tmux("pipe-pane -t t");
  ProgramRun(home, log2).Start(pane);
  ASSERT_TRUE(testing::WaitPastStartupScan(pane)) << pane.Capture();
  EXPECT_TRUE(LogShows(log2, kOsc4Blue63Red));
  OpenOptionsItem(pane, "v", "Viewer settings");
  EXPECT_TRUE(pane.WaitFor("Sysop")) << pane.Capture();
  pane.Keys("M-h");
  ASSERT_TRUE(pane.WaitFor("Attributes")) << pane.Capture();
  EXPECT_TRUE(pane.WaitFor("[X] Crash")) << pane.Capture();
  pane.Keys("Escape");
  ASSERT_TRUE(pane.WaitGone("Attributes")) << pane.Capture();
  pane.Keys("Escape");
  ASSERT_TRUE(pane.WaitGone("Viewer settings")) << pane.Capture();
  pane.Keys("M-x");
  ASSERT_TRUE(pane.WaitFor("RUN-ENDED")) << pane.Capture();
  EXPECT_TRUE(LogShows(log2, kOsc104));
}

// The program's current directory, read from /proc.
std::string CwdOf(const std::string& pidFile) {
  std::string pid = testing::ReadFile(pidFile);
  while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
  std::error_code ec;
  return std::filesystem::read_symlink("/proc/" + pid + "/cwd", ec).string();
}

TEST(OptionsE2E, ANodelistIsAddedWithoutLeavingTheDirectoryAndKept) {
  ASSERT_EQ(std::system("command -v tmux >/dev/null"), 0) << "tmux is needed";
  velmora::testing::TempDir scratch;
  const std::string home = scratch / "home";
  ASSERT_TRUE(MakeDemoHome(home));
  const std::string nl = scratch / "nl";
  std::filesystem::create_directory(nl);
  std::filesystem::copy_file(std::string(VELMORA_SHARED_DIR) + "/fixtures/nodelist/NODELIST.122", nl + "/NODELIST.122");
  TmuxPane pane(100, 30);
  ASSERT_TRUE(pane.WaitFor("P>"));
  pane.Literal("cd " + Quote(scratch.path()));
  pane.Keys("Enter");
  const std::string log = scratch / "run.log";
  ProgramRun(home, log).Start(pane);
  ASSERT_TRUE(testing::WaitPastStartupScan(pane)) << pane.Capture();
  const std::string cwd = CwdOf(log + ".pid");
  ASSERT_FALSE(cwd.empty());
  OpenMenuItem(pane, "s", "n", " Nodelists \xe2\x95\x90");
  pane.Literal(nl);  // replaces the path shown, which the line holds selected
  pane.Keys("M-a");
  ASSERT_TRUE(pane.WaitFor("New entry")) << pane.Capture();
  EXPECT_EQ(CwdOf(log + ".pid"), cwd);
  pane.Literal(nl + "/NODELIST.*");
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitGone("New entry")) << pane.Capture();
  ASSERT_TRUE(pane.WaitFor("NODELIST.*")) << pane.Capture();
  EXPECT_EQ(CwdOf(log + ".pid"), cwd);
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitGone("Nodelists")) << pane.Capture();
  EXPECT_EQ(CwdOf(log + ".pid"), cwd);
  pane.Keys("M-x");
  ASSERT_TRUE(pane.WaitFor("RUN-ENDED")) << pane.Capture();
  EXPECT_NE(testing::GetFile(home + "/velmora.cfg").find(nl), std::string::npos);  // NodePath

  ProgramRun(home, log).Start(pane);
  ASSERT_TRUE(testing::WaitPastStartupScan(pane)) << pane.Capture();
  OpenMenuItem(pane, "s", "n", " Nodelists \xe2\x95\x90");
  EXPECT_TRUE(pane.WaitFor("NODELIST.*")) << pane.Capture();
  pane.Keys("Escape");
  ASSERT_TRUE(pane.WaitGone("Nodelists")) << pane.Capture();
  pane.Keys("M-x");
  ASSERT_TRUE(pane.WaitFor("RUN-ENDED")) << pane.Capture();
}

}  // namespace
}  // namespace velmora
