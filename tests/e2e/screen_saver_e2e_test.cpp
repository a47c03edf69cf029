// The screen savers in a real terminal on a scratch copy of the demo home: a saver that
// sleeps while the user types (those keys never reach the area list, and the terminal
// gets the program's own colours back afterwards); the saver setup dialog choosing the
// shipped blank.ss with its minutes and the hot corner, kept in velmora.cfg and shown
// again after a restart, where the hot corner blanks the screen until a key.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/demo_home_testutil.h"
#include "platform/temp_dir_testutil.h"
#include "setup/setup_collections.h"
#include "setup/setup_file.h"
#include "setup/setup_format.h"
#include "setup/setup_items.h"
#include "tv/tmux_testutil.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using testing::Quote;
using testing::TmuxPane;

// The pane is 100 columns wide: the mouse comes to the top-right cell (SGR motion, no
// button held).
constexpr char kToHotCorner[] = "\x1b[<35;100;1M";
constexpr char kAwayFromTheCorner[] = "\x1b[<35;50;12M";
// What the first row's status line says: the focus is on BLOG-MTW.
constexpr char kFirstRowStatus[] = "Real headers, generated text (50 of 300)";
constexpr char kAsciiStatus[] = "Demo echo in ASCII (25 of 25)";
// Colour 1 with its red bar at 63 (CGA 1 is ANSI 4), as the program sends it.
const std::string kOsc4Colour1 = "\x1b]4;4;rgb:ff/00/aa\x1b\\";
const std::string kOsc104 = "\x1b]104";
// The setup dialog's row of the minutes and the check box of the hot corner.
constexpr char kThreeMinutesAndTheCorner[] = "   3          [X] Hot corner (top right)";

// A saver that notes its start, sleeps until the file "wake" appears beside the home's
// velmora.cfg, and notes its end; it never reads the terminal.
constexpr char kNapSaver[] =
    "#!/bin/sh\n"
    "home=\"$(dirname \"$0\")/..\"\n"
    "echo started >> \"$home/nap.marker\"\n"
    "while [ ! -e \"$home/wake\" ]; do sleep 0.05; done\n"
    "echo ended >> \"$home/nap.marker\"\n";

class SaverHome {
 public:
  SaverHome() { ok = !testing::MakeDemoHome(home).empty(); }
  // Rewrites the setup file: the chosen savers, the hot corner on, no idle time, and
  // colour 1 changed, so that the program sends it to the terminal.
  void ChooseSavers(const std::vector<std::string>& names) const {
    RegisterSetupStreamTypes();
    SetupData setup;
    const SetupPaths paths{home + "/velmora.cfg", home + "/"};
    (void)LoadSetup(setup, paths);
    setup.Lists.ScreenSavers = NewSortedStringList(4, 4);
    for (const std::string& n : names) AppendString(*setup.Lists.ScreenSavers, n);
    setup.Record.SaverMode = 1;
    setup.Record.SaverTimeout = 0;
    setup.Record.Palette[1] = {63, 0, 42};
    ASSERT_EQ(SaveSetup(setup, paths), 0);
  }
  void PutNapSaver() const {
    testing::PutFile(home + "/ssavers/nap.ss", kNapSaver);
    ::chmod((home + "/ssavers/nap.ss").c_str(), 0755);
  }
  void LoadSaved(SetupData& setup) const {
    RegisterSetupStreamTypes();
    (void)LoadSetup(setup, SetupPaths{home + "/velmora.cfg", home + "/"});
  }

  testing::TempDir scratch;
  std::string home = scratch / "home";
  bool ok = false;
};

// Polls `done` with the pane's screen (up to a minute); the last screen seen.
template <class Done>
std::string WaitForScreen(const TmuxPane& pane, Done done) {
  std::string screen;
  for (int i = 0; i < 600; ++i) {
    screen = pane.Capture();
    if (done(screen)) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return screen;
}

bool WaitForFileText(const std::string& path, const std::string& text) {
  for (int i = 0; i < 600; ++i) {
    if (testing::ReadFile(path).find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

// blank.ss in both lists of the setup dialog: chosen and available.
bool TwiceBlank(const std::string& screen) {
  const size_t at = screen.find("blank.ss");
  return at != std::string::npos && screen.find("blank.ss", at + 1) != std::string::npos;
}

bool Blank(const std::string& screen) { return screen.find_first_not_of(" \n") == std::string::npos; }

// The screen with its colours, without the top row (the clock there moves).
std::string StyledBelowTheClock(const TmuxPane& pane) {
  const std::string styled = pane.Output("capture-pane -e -p -t t");
  const size_t nl = styled.find('\n');
  return nl == std::string::npos ? std::string() : styled.substr(nl + 1);
}

// The list still takes keys, and they go where they belong: "as" finds DEMO.ASCII.
void ExpectTheListTakesKeys(const TmuxPane& pane) {
  pane.Literal("as");
  EXPECT_TRUE(pane.WaitFor(kAsciiStatus)) << pane.Capture();
}

TEST(ScreenSaverE2E, KeysTypedWhileASaverSleepsNeverReachTheListAndTheColoursComeBack) {
  ASSERT_EQ(std::system("command -v tmux >/dev/null"), 0) << "tmux is needed";
  SaverHome demo;
  ASSERT_TRUE(demo.ok);
  demo.PutNapSaver();
  ASSERT_NO_FATAL_FAILURE(demo.ChooseSavers({"nap.ss"}));
  TmuxPane pane(100, 30);
  ASSERT_TRUE(pane.WaitFor("P>"));
  const std::string log = demo.scratch / "output.log";
  // The DOS shell: a shell that notes that it runs.
  const std::string shell = demo.scratch / "shell.sh";
  testing::PutFile(shell, "#!/bin/sh\necho up > " + Quote(demo.home + "/shell.marker") + "\nexec sh\n");
  ::chmod(shell.c_str(), 0755);
  pane.Literal("export SHELL=" + Quote(shell));
  pane.Keys("Enter");
  pane.Tmux("pipe-pane -t t -o " + Quote("cat >> " + Quote(log)));
  testing::StartOnHome(pane, demo.home);
  ASSERT_TRUE(testing::WaitPastStartupScan(pane)) << pane.Capture();
  ASSERT_TRUE(pane.WaitFor(kFirstRowStatus)) << pane.Capture();
  ASSERT_TRUE(WaitForFileText(log, kOsc4Colour1)) << "the changed colour is sent at the start";
  const std::string styledBefore = StyledBelowTheClock(pane);
  const size_t logBeforeSaver = testing::ReadFile(log).size();

  pane.Raw(kToHotCorner);
  ASSERT_TRUE(WaitForFileText(demo.home + "/nap.marker", "started"));
  // The terminal is the shell's while the saver runs: it shows the typed keys. A letter
  // of the type-ahead, End and Enter would move the list and open the reader.
  pane.Literal("n");
  pane.Keys("End");
  pane.Keys("Enter");
  pane.Literal("zq");
  ASSERT_TRUE(pane.WaitFor("zq")) << pane.Capture();
  testing::PutFile(demo.home + "/wake", "");
  ASSERT_TRUE(WaitForFileText(demo.home + "/nap.marker", "ended"));
  pane.Raw(kAwayFromTheCorner);
  // Help opens and closes once the program reads keys again.
  ASSERT_TRUE(testing::WaitPastStartupScan(pane)) << pane.Capture();
  EXPECT_TRUE(pane.WaitFor(kFirstRowStatus)) << pane.Capture();
  EXPECT_EQ(pane.Capture().find("Msg  :"), std::string::npos) << pane.Capture();

  // The saver had the terminal's own colours (OSC 104); the program's came back.
  const std::string out = testing::ReadFile(log);
  const size_t reset = out.find(kOsc104, logBeforeSaver);
  ASSERT_NE(reset, std::string::npos);
  EXPECT_TRUE(WaitForFileText(log, kOsc4Colour1) &&
              testing::ReadFile(log).find(kOsc4Colour1, reset) != std::string::npos)
      << "colour 1 is not sent again after the saver";
  std::string styledAfter;
  for (int i = 0; i < 100 && styledAfter != styledBefore; ++i) {
    if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    styledAfter = StyledBelowTheClock(pane);
  }
  EXPECT_EQ(styledAfter, styledBefore);

  ExpectTheListTakesKeys(pane);

  // The same after the DOS shell of the program menu: the colours come back with it.
  const size_t logBeforeShell = testing::ReadFile(log).size();
  pane.Keys("F10");
  ASSERT_TRUE(pane.WaitFor("Velmora  Areas  Setup")) << pane.Capture();
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitFor("DOS shell")) << pane.Capture();
  pane.Keys("d");
  // Typed only once the shell runs: the program drops what comes before.
  ASSERT_TRUE(WaitForFileText(demo.home + "/shell.marker", "up"));
  pane.Literal("exit");
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitFor(kAsciiStatus)) << pane.Capture();
  const size_t shellReset = testing::ReadFile(log).find(kOsc104, logBeforeShell);
  ASSERT_NE(shellReset, std::string::npos);
  for (int i = 0; i < 450 && testing::ReadFile(log).find(kOsc4Colour1, shellReset) == std::string::npos; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_NE(testing::ReadFile(log).find(kOsc4Colour1, shellReset), std::string::npos)
      << "colour 1 is not sent again after the shell";

  pane.Keys("M-x");
  ASSERT_TRUE(pane.WaitFor("RUN-ENDED")) << pane.Capture();
  EXPECT_EQ(testing::ReadFile(demo.home + "/nap.marker"), "started\nended\n");
}

// The saver setup from the Options menu: the shipped blank.ss chosen, three minutes,
// the hot corner on; OK keeps it, and the next run shows it and runs it.
TEST(ScreenSaverE2E, TheSetupDialogKeepsTheChoiceAndBlankBlanksUntilAKey) {
  ASSERT_EQ(std::system("command -v tmux >/dev/null"), 0) << "tmux is needed";
  SaverHome demo;
  ASSERT_TRUE(demo.ok);
  testing::PutFile(demo.home + "/ssavers/aaa.ss", "#!/bin/sh\ntouch \"$(dirname \"$0\")/../aaa.ran\"\n");
  ::chmod((demo.home + "/ssavers/aaa.ss").c_str(), 0755);
  TmuxPane pane(100, 30);
  ASSERT_TRUE(pane.WaitFor("P>"));
  testing::StartOnHome(pane, demo.home);
  ASSERT_TRUE(testing::WaitPastStartupScan(pane)) << pane.Capture();
  // None chosen yet: the hot corner runs nothing.
  pane.Raw(kToHotCorner);
  pane.Raw(kAwayFromTheCorner);

  const auto openSetup = [&] {
    pane.Keys("F10");
    ASSERT_TRUE(pane.WaitFor("Velmora  Areas  Setup")) << pane.Capture();
    pane.Keys("o");
    ASSERT_TRUE(pane.WaitFor("Screen saver")) << pane.Capture();
    pane.Keys("r");
    ASSERT_TRUE(pane.WaitFor("Screen savers")) << pane.Capture();
  };
  ASSERT_NO_FATAL_FAILURE(openSetup());
  ASSERT_TRUE(pane.WaitFor("aaa.ss")) << pane.Capture();
  ASSERT_TRUE(pane.WaitFor("blank.ss")) << pane.Capture();
  // The available list has the focus: the second entry goes over with the "<-" button.
  pane.Keys("Down");
  pane.Literal("<");
  const std::string chosen = WaitForScreen(pane, TwiceBlank);
  ASSERT_TRUE(TwiceBlank(chosen)) << chosen;
  // Alt+H sets the check box of the hot corner, Alt+I goes to the minutes (the label's
  // hotkey is not M: Alt+M is the macro recorder's, which no dialog ever sees).
  pane.Keys("M-h");
  ASSERT_TRUE(pane.WaitFor("[X] Hot corner (top right)")) << pane.Capture();
  pane.Keys("M-i");
  pane.Literal("3");
  ASSERT_TRUE(pane.WaitFor(kThreeMinutesAndTheCorner)) << pane.Capture();
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitGone("Screen savers")) << pane.Capture();
  pane.Keys("M-x");
  ASSERT_TRUE(pane.WaitFor("RUN-ENDED")) << pane.Capture();
  EXPECT_FALSE(fs::exists(demo.home + "/aaa.ran"));

  // The file: the list holds blank.ss alone, 180000 ms (little-endian) and the corner.
  SetupData saved;
  demo.LoadSaved(saved);
  ASSERT_NE(saved.Lists.ScreenSavers, nullptr);
  ASSERT_EQ(saved.Lists.ScreenSavers->Count(), 1);
  EXPECT_EQ(StringAt(*saved.Lists.ScreenSavers, 0), "blank.ss");
  const std::string cfg = testing::GetFile(demo.home + "/velmora.cfg");
  namespace sf = setup_format;
  const size_t rec = sf::kSignature.size() + 2;
  ASSERT_GT(cfg.size(), rec + sf::kRecordSize);
  EXPECT_EQ(cfg.substr(rec + sf::kSaverTimeout, 4), std::string("\x20\xBF\x02\x00", 4));
  EXPECT_EQ(static_cast<uint8_t>(cfg[rec + sf::kSaverMode]), 1);

  // The next run shows the choice, and the hot corner runs blank.ss.
  pane.Literal("clear");
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitGone("RUN-ENDED"));
  testing::StartOnHome(pane, demo.home);
  ASSERT_TRUE(testing::WaitPastStartupScan(pane)) << pane.Capture();
  ASSERT_NO_FATAL_FAILURE(openSetup());
  EXPECT_TRUE(pane.WaitFor(kThreeMinutesAndTheCorner)) << pane.Capture();
  EXPECT_TRUE(TwiceBlank(pane.Capture())) << "chosen and available\n" << pane.Capture();
  pane.Keys("Escape");
  ASSERT_TRUE(pane.WaitGone("Screen savers")) << pane.Capture();
  ASSERT_TRUE(pane.WaitFor(kFirstRowStatus)) << pane.Capture();

  pane.Raw(kToHotCorner);
  const std::string blanked = WaitForScreen(pane, Blank);
  ASSERT_TRUE(Blank(blanked)) << blanked;
  // It stays blank while no key comes.
  for (int i = 0; i < 10; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(Blank(pane.Capture())) << pane.Capture();
  }
  // A key ends it and goes no further: "n" would take the list to NETMAIL.
  pane.Literal("n");
  ASSERT_TRUE(pane.WaitFor("DEMO.JAM")) << pane.Capture();
  pane.Raw(kAwayFromTheCorner);
  ASSERT_TRUE(testing::WaitPastStartupScan(pane)) << pane.Capture();
  EXPECT_TRUE(pane.WaitFor(kFirstRowStatus)) << pane.Capture();
  ExpectTheListTakesKeys(pane);
  pane.Keys("M-x");
  ASSERT_TRUE(pane.WaitFor("RUN-ENDED")) << pane.Capture();
  EXPECT_FALSE(fs::exists(demo.home + "/aaa.ran"));
}

}  // namespace
}  // namespace velmora
