// The program's widgets in a real terminal: the widget program runs in a tmux pane on a
// scratch home (the built resource files) and a scratch start directory. The test opens
// the file dialog by keyboard and by mouse and chooses a file each way, checks the
// process's directory while the dialog is open, picks a character with Ctrl+P, and
// presses a Cyrillic key in the key-code line.
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>

#include "platform/temp_dir_testutil.h"
#include "tv/tmux_testutil.h"

namespace velmora {
namespace {

using testing::PutFile;
using testing::Quote;
using testing::ReadFile;
using testing::TmuxPane;

// The left button pressed and released at a 0-based screen cell, as xterm reports it.
std::string ClickReport(int x, int y) {
  char report[64];
  std::snprintf(report, sizeof report, "\x1b[<0;%d;%dM\x1b[<0;%d;%dm", x + 1, y + 1, x + 1, y + 1);
  return report;
}

// The screen row that holds `text`, or empty.
std::string RowWith(const std::string& screen, const std::string& text) {
  std::istringstream in(screen);
  for (std::string row; std::getline(in, row);)
    if (row.find(text) != std::string::npos) return row;
  return std::string();
}

// Waits until the screen row that holds `label` holds `text` as well.
bool RowShows(const TmuxPane& pane, const std::string& label, const std::string& text) {
  for (int i = 0; i < 450; ++i) {
    if (RowWith(pane.Capture(), label).find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

int Count(const std::string& s, const std::string& what) {
  int n = 0;
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + what.size())) ++n;
  return n;
}

class WidgetProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(std::system("command -v tmux >/dev/null"), 0) << "tmux is needed";
    home = pane.Dir() + "/home";
    start = pane.Dir() + "/start";
    std::filesystem::create_directories(home);
    std::filesystem::create_directories(start);
    for (const char* f : {"velmora.lng", "velmora.dlg"})
      std::filesystem::copy_file(std::string(VELMORA_BUILD_DIR) + "/" + f, home + "/" + f);
    PutFile(start + "/sea.pal", "sea");
    PutFile(start + "/wave.pal", "wave");
    char real[PATH_MAX];
    ASSERT_NE(realpath(start.c_str(), real), nullptr);
    start = real;
    ASSERT_TRUE(pane.WaitFor("P>"));
    pane.Literal("cd " + Quote(start) + " && VELMORA=" + Quote(home) + " VELMORA_DEMO_PIDFILE=" +
                 Quote(pane.Dir() + "/pid") + " " + WIDGET_DEMO_PATH + "; echo RUN\"\"-ENDED");
    pane.Keys("Enter");
    ASSERT_TRUE(pane.WaitFor("Widgets")) << pane.Capture();
  }
  // The program's current directory, as the kernel sees it.
  std::string ProgramDirectory() const {
    std::string pid = ReadFile(pane.Dir() + "/pid");
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/" + std::to_string(std::stoi(pid)) + "/cwd", ec).string();
  }
  void Quit() {
    pane.Keys("M-x");
    EXPECT_TRUE(pane.WaitFor("RUN-ENDED")) << pane.Capture();
  }

  TmuxPane pane;
  std::string home;
  std::string start;
};

// Screen places: the widget dialog at the desktop's top left (screen row 1), so the
// browse button sits at (64..66, 9); the file dialog is centred, its file list's first
// row at (19, 9).
constexpr int kBrowseX = 65, kBrowseY = 9;
constexpr int kFirstFileX = 21, kFirstFileY = 9;

TEST_F(WidgetProgram, AFileIsChosenByKeyboardAndByMouseAndTheDirectoryStays) {
  // Keyboard: Alt+F to the line, Down opens the dialog, a typed full name chooses.
  pane.Keys("M-f");
  pane.Keys("Down");
  ASSERT_TRUE(pane.WaitFor("Directories")) << pane.Capture();
  EXPECT_EQ(ProgramDirectory(), start);
  pane.Literal(start + "/wave.pal");
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitGone("Directories")) << pane.Capture();
  EXPECT_TRUE(RowShows(pane, "File", start + "/wave.pal")) << pane.Capture();

  // Mouse: a click on the browse button, then a double click on the first file.
  pane.Raw(ClickReport(kBrowseX, kBrowseY));
  ASSERT_TRUE(pane.WaitFor("Directories")) << pane.Capture();
  EXPECT_EQ(ProgramDirectory(), start);
  pane.Raw(ClickReport(kFirstFileX, kFirstFileY) + ClickReport(kFirstFileX, kFirstFileY));
  ASSERT_TRUE(pane.WaitGone("Directories")) << pane.Capture();
  EXPECT_TRUE(RowShows(pane, "File", start + "/sea.pal")) << pane.Capture();
  EXPECT_EQ(ProgramDirectory(), start);

  // The dialog of its own: through the Open button, moving up a directory first.
  pane.Keys("M-o");
  ASSERT_TRUE(pane.WaitFor("Directories")) << pane.Capture();
  pane.Literal("../start/sea.pal");
  pane.Keys("Enter");
  EXPECT_TRUE(pane.WaitFor("Chosen: " + start + "/sea.pal")) << pane.Capture();
  EXPECT_EQ(ProgramDirectory(), start);
  Quit();
}

TEST_F(WidgetProgram, CtrlPPicksACharacterAndEscInsertsNothing) {
  pane.Keys("M-t");
  pane.Keys("C-p");
  ASSERT_TRUE(pane.WaitFor("Characters")) << pane.Capture();
  EXPECT_TRUE(pane.WaitFor("Char: p Decimal: 112 Hex: 70")) << pane.Capture();
  pane.Keys("Down");
  for (int i = 0; i < 10; ++i) pane.Keys("Left");
  ASSERT_TRUE(pane.WaitFor("Char: Ж Decimal: 134 Hex: 86")) << pane.Capture();
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitGone("Characters")) << pane.Capture();
  ASSERT_TRUE(RowShows(pane, "Text", "Ж")) << pane.Capture();
  EXPECT_EQ(Count(RowWith(pane.Capture(), "Text"), "Ж"), 1) << pane.Capture();
  // The next picker opens where this one closed; Esc leaves the line as it is.
  pane.Keys("C-p");
  ASSERT_TRUE(pane.WaitFor("Char: Ж Decimal: 134 Hex: 86")) << pane.Capture();
  pane.Keys("Down");
  pane.Keys("Escape");
  ASSERT_TRUE(pane.WaitGone("Characters")) << pane.Capture();
  EXPECT_EQ(Count(RowWith(pane.Capture(), "Text"), "Ж"), 1) << pane.Capture();
  Quit();
}

TEST_F(WidgetProgram, TheKeyCodeLineShowsTheLatinKeyOfACyrillicLetter) {
  pane.Keys("M-k");
  pane.Literal("й");
  EXPECT_TRUE(pane.WaitFor("4177")) << pane.Capture();
  pane.Keys("Tab");
  pane.Literal("7");  // Tab moved on to the file line, and was no key code
  EXPECT_TRUE(pane.WaitFor("File      7")) << pane.Capture();
  EXPECT_NE(RowWith(pane.Capture(), "Key").find("4177"), std::string::npos) << pane.Capture();
  Quit();
}

}  // namespace
}  // namespace velmora
