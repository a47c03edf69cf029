// The nodelist browser and the address book in a real terminal, on a scratch copy of the
// demo home whose nodelist directory holds the real NODELIST.122 (compiled at start):
// browsing from the reader, a sysop's last name typed and Enter focus 2:2/0 with its
// details, Down moves the focus and the details together; in a new netmail's header form
// the browser's pick fills To and its address; the sender put into the book is in
// address.lst after the run and fills the form from the book after a restart.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/demo_home_testutil.h"
#include "platform/temp_dir_testutil.h"
#include "setup/setup_collections.h"
#include "setup/setup_file.h"
#include "setup/setup_items.h"
#include "tv/tmux_testutil.h"

namespace velmora {
namespace {

using testing::Quote;
using testing::TmuxPane;

// The texts of the nodes the tests look for, as NODELIST.122 gives them.
constexpr const char* kZoneSysop = "Ward Dossche";
constexpr const char* kZoneDetails = "Eur (122)";            // the system of 2:2/0
constexpr const char* kZonePlace = "B, 32-3-4480880";        // its place and phone
constexpr const char* kNextSystem = "Many Glacier";          // his other node, next in name order
constexpr const char* kNextPlace = "Mortsel, 32-3-4480880";

// A demo home whose setup names a nodelist directory with the real nodelist in it.
void MakeHomeWithNodelist(const std::string& home) {
  ASSERT_FALSE(testing::MakeDemoHome(home).empty());
  const std::string dir = home + "nodelist/";
  std::filesystem::create_directories(dir);
  std::filesystem::copy_file(std::string(VELMORA_SHARED_DIR) + "/fixtures/nodelist/NODELIST.122",
                             dir + "NODELIST.122");
  RegisterSetupStreamTypes();
  SetupData& setup = GlobalSetup();
  const SetupPaths paths{home + "velmora.cfg", home};
  (void)LoadSetup(setup, paths);
  setup.Record.NodePath = dir;
  setup.Lists.NodeLists->FreeAll();
  AppendString(*setup.Lists.NodeLists, "NODELIST.*");
  ASSERT_EQ(SaveSetup(setup, paths), 0);
}

// Screen row `row` (from 0) of a capture.
std::string RowOf(const std::string& screen, int row) {
  std::istringstream lines(screen);
  std::string line;
  for (int i = 0; i <= row && std::getline(lines, line); ++i) {
  }
  return line;
}

// The row of the terminal's cursor: the browser's list keeps it on the focused row.
int CursorRow(const TmuxPane& pane) {
  return std::atoi(pane.Output("display-message -p -t t '#{cursor_y}'").c_str());
}

// The text after a label on the first row that holds it, up to two blanks.
std::string FieldAfter(const std::string& screen, const std::string& label) {
  const size_t at = screen.find(label);
  if (at == std::string::npos) return std::string();
  const size_t from = screen.find_first_not_of(' ', at + label.size());
  return screen.substr(from, screen.find("  ", from) - from);
}

// A menu item of the reader's bar: F10, the menu's letter, the item's letter.
void ReaderMenu(const TmuxPane& pane, const std::string& menu, const std::string& item, const std::string& shows) {
  pane.Keys("F10");
  ASSERT_TRUE(pane.WaitFor("Message  View")) << pane.Capture();
  pane.Literal(menu);
  ASSERT_TRUE(pane.WaitFor("Add reci")) << pane.Capture();
  pane.Literal(item);
  ASSERT_TRUE(pane.WaitFor(shows)) << pane.Capture();
}

// Opens an area of the list by typing its tag.
void OpenArea(const TmuxPane& pane, const std::string& typed) {
  pane.Literal(typed);
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitFor("Subj :")) << pane.Capture();
}

void Quit(const TmuxPane& pane) {
  pane.Keys("M-x");
  ASSERT_TRUE(pane.WaitFor("RUN-ENDED")) << pane.Capture();
}

TEST(NodelistBrowseE2E, ASysopsLastNameFocusesTheZoneNodeAndDownMovesListAndDetails) {
  ASSERT_EQ(std::system("command -v tmux >/dev/null"), 0) << "tmux is needed";
  velmora::testing::TempDir scratch;
  const std::string home = scratch / "home/";
  MakeHomeWithNodelist(home);
  TmuxPane pane(100, 30);
  ASSERT_TRUE(pane.WaitFor("P>"));
  testing::StartOnHome(pane, home);
  ASSERT_TRUE(testing::WaitPastStartupScan(pane)) << pane.Capture();
  OpenArea(pane, "demo.j");
  ReaderMenu(pane, "t", "n", "Name or address");

  pane.Literal("Dossche");  // typing goes to the search line
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitFor(kZoneDetails)) << pane.Capture();
  std::string screen = pane.Capture();
  EXPECT_NE(screen.find(kZonePlace), std::string::npos) << screen;
  const int row = CursorRow(pane);
  const std::string focused = RowOf(screen, row);
  EXPECT_NE(focused.find(kZoneSysop), std::string::npos) << row << "\n" << screen;
  EXPECT_NE(focused.find("2:2/0 "), std::string::npos) << row << "\n" << screen;

  pane.Keys("Down");
  ASSERT_TRUE(pane.WaitFor(kNextSystem)) << pane.Capture();
  screen = pane.Capture();
  EXPECT_NE(screen.find(kNextPlace), std::string::npos) << screen;
  EXPECT_EQ(screen.find(kZoneDetails), std::string::npos) << screen;
  EXPECT_EQ(CursorRow(pane), row + 1) << screen;
  const std::string next = RowOf(screen, row + 1);
  EXPECT_NE(next.find(kZoneSysop), std::string::npos) << screen;
  EXPECT_EQ(next.find("2:2/0 "), std::string::npos) << screen;

  pane.Keys("Escape");
  ASSERT_TRUE(pane.WaitGone("Name or address")) << pane.Capture();
  pane.Keys("Escape");
  ASSERT_TRUE(pane.WaitGone("Subj :")) << pane.Capture();
  Quit(pane);
}

TEST(NodelistBrowseE2E, PicksFillTheNetmailFormAndTheBookKeepsTheSenderAcrossARestart) {
  ASSERT_EQ(std::system("command -v tmux >/dev/null"), 0) << "tmux is needed";
  velmora::testing::TempDir scratch;
  const std::string home = scratch / "home/";
  MakeHomeWithNodelist(home);
  TmuxPane pane(100, 30);
  ASSERT_TRUE(pane.WaitFor("P>"));
  testing::StartOnHome(pane, home);
  ASSERT_TRUE(testing::WaitPastStartupScan(pane)) << pane.Capture();
  OpenArea(pane, "netm");
  const std::string sender = FieldAfter(pane.Capture(), "From :");
  ASSERT_FALSE(sender.empty()) << pane.Capture();
  ReaderMenu(pane, "t", "s", "Subj :");  // the sender into the book

  // A new netmail: the browser's pick fills the recipient and the address.
  pane.Keys("IC");
  ASSERT_TRUE(pane.WaitFor("Demo User")) << pane.Capture();
  ReaderMenu(pane, "t", "n", "Name or address");
  pane.Literal("Dossche");
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitFor(kZoneDetails)) << pane.Capture();
  pane.Keys("Enter");  // the list has the focus: OK
  ASSERT_TRUE(pane.WaitGone("Name or address")) << pane.Capture();
  ASSERT_TRUE(pane.WaitFor(kZoneSysop)) << pane.Capture();
  std::string form = pane.Capture();
  EXPECT_EQ(FieldAfter(form, "To   :"), std::string(kZoneSysop) + " 2:2/0") << form;
  pane.Keys("Escape");
  ASSERT_TRUE(pane.WaitGone(kZoneSysop)) << pane.Capture();
  pane.Keys("Escape");
  ASSERT_TRUE(pane.WaitGone("Subj :")) << pane.Capture();
  Quit(pane);
  EXPECT_NE(testing::ReadFile(home + "address.lst").find(sender), std::string::npos);

  // After a restart the book offers the sender; picking fills To and its address.
  testing::StartOnHome(pane, home);
  ASSERT_TRUE(testing::WaitPastStartupScan(pane)) << pane.Capture();
  OpenArea(pane, "netm");
  const std::string address = FieldAfter(pane.Capture(), "From :" + std::string(1, ' ') + sender);
  pane.Keys("IC");
  ASSERT_TRUE(pane.WaitFor("Demo User")) << pane.Capture();
  ReaderMenu(pane, "t", "a", "Address Book");
  ASSERT_TRUE(pane.WaitFor(sender)) << pane.Capture();
  pane.Keys("Down");
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitGone("Address Book")) << pane.Capture();
  form = pane.Capture();
  EXPECT_EQ(FieldAfter(form, "To   :").rfind(sender, 0), 0u) << form;
  EXPECT_FALSE(address.empty()) << form;
  EXPECT_NE(form.find(sender + std::string(1, ' ')), std::string::npos) << form;
  pane.Keys("Escape");
  pane.Keys("Escape");
  ASSERT_TRUE(pane.WaitGone("Subj :")) << pane.Capture();
  Quit(pane);
}

}  // namespace
}  // namespace velmora
