// The nodelist browser and the address book in a real terminal, on a scratch copy of the
// demo home whose nodelist directory holds the real NODELIST.122 (compiled at start):
// browsing from the reader, a sysop's last name typed and Enter focus 2:2/0 with its
// details, Down moves the focus and the details together; in a new netmail's header form
// the browser's pick fills To and its address; the sender put into the book is in
// address.lst after the run and fills the form from the book after a restart.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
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
// The order buttons, name order chosen, and the search line's label: whole in their
// narrow columns.
constexpr const char* kOrderByName = "(\u2022) Name";
constexpr const char* kOrderByAddress = "( ) Address ";
constexpr const char* kSearchLabel = " Name/addr. ";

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

// The colours of the list row that shows `text`: the escape sequences that follow the
// dialog's left frame and its two blanks on the first screen row holding the text. The
// focused row is drawn in colours of its own.
std::string RowStyle(const TmuxPane& pane, const std::string& text) {
  std::istringstream lines(pane.Output("capture-pane -e -p -t t"));
  for (std::string line; std::getline(lines, line);) {
    if (line.find(text) == std::string::npos) continue;
    const size_t frame = line.find("\xE2\x95\x91  \x1b[");  // the dialog's ║, two blanks
    if (frame == std::string::npos) return {};
    size_t end = frame + 5;
    while (end < line.size() && line[end] == '\x1b') end = line.find('m', end) + 1;
    return line.substr(frame + 5, end - frame - 5);
  }
  return {};
}

// Polls (as long as the pane's own waits) until `done` holds for the colours of the rows
// showing `a` and `b`; those colours.
template <class Done>
std::pair<std::string, std::string> WaitForRowStyles(const TmuxPane& pane, const std::string& a, const std::string& b,
                                                     Done done) {
  std::pair<std::string, std::string> styles;
  const auto end = std::chrono::steady_clock::now() + TmuxPane::kWaitLimit;
  for (;;) {
    styles = {RowStyle(pane, a), RowStyle(pane, b)};
    if (done(styles.first, styles.second) || std::chrono::steady_clock::now() >= end) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return styles;
}

// The text after a label on the first row that holds it, up to two blanks.
std::string FieldAfter(const std::string& screen, const std::string& label) {
  const size_t at = screen.find(label);
  if (at == std::string::npos) return std::string();
  const size_t from = screen.find_first_not_of(' ', at + label.size());
  return screen.substr(from, screen.find("  ", from) - from);
}

// The screen once the To row shows `name`, or the last one seen when the time is up:
// the form redraws its fields a moment after the pick's dialog has gone.
std::string FormShowingTo(const TmuxPane& pane, const std::string& name) {
  const auto end = std::chrono::steady_clock::now() + TmuxPane::kWaitLimit;
  std::string screen = pane.Capture();
  while (FieldAfter(screen, "To   :") != name && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    screen = pane.Capture();
  }
  return screen;
}

// The second field of that row: the address after the name.
std::string SecondField(const std::string& screen, const std::string& label) {
  const size_t at = screen.find(label);
  if (at == std::string::npos) return std::string();
  const size_t name = screen.find_first_not_of(' ', at + label.size());
  const size_t from = screen.find_first_not_of(' ', screen.find("  ", name));
  return screen.substr(from, screen.find(' ', from) - from);
}

// A menu item of the reader's bar: F10, the menu's letter (its items show `items`), the
// item's letter; then waits for `shows`.
void ReaderMenu(const TmuxPane& pane, const std::string& menu, const std::string& items, const std::string& item,
                const std::string& shows) {
  pane.Keys("F10");
  ASSERT_TRUE(pane.WaitFor("Message  View")) << pane.Capture();
  pane.Literal(menu);
  ASSERT_TRUE(pane.WaitFor(items)) << pane.Capture();
  pane.Literal(item);
  ASSERT_TRUE(pane.WaitFor(shows)) << pane.Capture();
}

// The Tools menu's items: the browser, the book, adding the sender.
void ToolsMenu(const TmuxPane& pane, const std::string& item, const std::string& shows) {
  ReaderMenu(pane, "t", "Add reci", item, shows);
}

// A new message from the Message menu: its empty form.
void NewMessage(const TmuxPane& pane) { ReaderMenu(pane, "m", "Reply", "n", "Uns Pvt Loc"); }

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
  ToolsMenu(pane, "n", kSearchLabel);
  EXPECT_TRUE(pane.WaitFor(kOrderByName)) << pane.Capture();
  EXPECT_TRUE(pane.WaitFor(kOrderByAddress)) << pane.Capture();

  pane.Literal("Dossche");  // typing goes to the search line
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitFor(kZoneDetails)) << pane.Capture();
  std::string screen = pane.Capture();
  EXPECT_NE(screen.find(kZonePlace), std::string::npos) << screen;
  // His two nodes, one under the other: the first has the focus.
  const std::pair<std::string, std::string> before = WaitForRowStyles(
      pane, "2:2/0 ", "2:292/854 ",
      [](const std::string& a, const std::string& b) { return !a.empty() && !b.empty() && a != b; });
  const std::string focused = before.first, other = before.second;
  ASSERT_FALSE(focused.empty()) << screen;
  ASSERT_FALSE(other.empty()) << screen;
  EXPECT_NE(focused, other) << screen;

  pane.Keys("Down");  // the list has the focus after the search
  ASSERT_TRUE(pane.WaitFor(kNextSystem)) << pane.Capture();
  screen = pane.Capture();
  EXPECT_NE(screen.find(kNextPlace), std::string::npos) << screen;
  EXPECT_EQ(screen.find(kZoneDetails), std::string::npos) << screen;
  const std::pair<std::string, std::string> after = WaitForRowStyles(
      pane, "2:292/854 ", "2:2/0 ",
      [&](const std::string& a, const std::string& b) { return a == focused && b == other; });
  EXPECT_EQ(after.first, focused) << screen;
  EXPECT_EQ(after.second, other) << screen;

  pane.Keys("Escape");
  ASSERT_TRUE(pane.WaitGone(kSearchLabel)) << pane.Capture();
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
  const std::string senderAddr = SecondField(pane.Capture(), "From :");
  ASSERT_FALSE(sender.empty()) << pane.Capture();
  ASSERT_NE(senderAddr.find(':'), std::string::npos) << pane.Capture();
  ToolsMenu(pane, "s", "Subj :");  // the sender into the book
  ASSERT_TRUE(pane.WaitGone("Add reci")) << pane.Capture();

  // A new netmail: the browser's pick fills the recipient and the address.
  NewMessage(pane);
  ToolsMenu(pane, "n", kSearchLabel);
  pane.Literal("Dossche");
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitFor(kZoneDetails)) << pane.Capture();
  pane.Keys("Enter");  // the list has the focus: OK
  ASSERT_TRUE(pane.WaitGone(kSearchLabel)) << pane.Capture();
  std::string form = FormShowingTo(pane, kZoneSysop);
  EXPECT_EQ(FieldAfter(form, "To   :"), kZoneSysop) << form;
  EXPECT_EQ(SecondField(form, "To   :"), "2:2/0") << form;
  pane.Keys("Escape");
  ASSERT_TRUE(pane.WaitGone(kZoneSysop)) << pane.Capture();
  pane.Keys("Escape");
  ASSERT_TRUE(pane.WaitGone("Subj :")) << pane.Capture();
  Quit(pane);
  const std::string stored = testing::ReadFile(home + "address.lst");
  EXPECT_NE(stored.find(sender), std::string::npos) << stored;
  EXPECT_NE(stored.find(senderAddr), std::string::npos) << stored;

  // After a restart the book offers the sender; picking fills To and its address.
  testing::StartOnHome(pane, home);
  ASSERT_TRUE(testing::WaitPastStartupScan(pane)) << pane.Capture();
  OpenArea(pane, "netm");
  NewMessage(pane);
  ToolsMenu(pane, "a", "Address Book");
  ASSERT_TRUE(pane.WaitFor(sender)) << pane.Capture();
  pane.Keys("Down");  // the built-in entry stays first; the sender follows it
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitGone("Address Book")) << pane.Capture();
  form = FormShowingTo(pane, sender);
  EXPECT_EQ(FieldAfter(form, "To   :"), sender) << form;
  EXPECT_EQ(SecondField(form, "To   :"), senderAddr) << form;
  pane.Keys("Escape");
  ASSERT_TRUE(pane.WaitGone("Uns Pvt Loc")) << pane.Capture();
  pane.Keys("Escape");
  ASSERT_TRUE(pane.WaitGone("Subj :")) << pane.Capture();
  Quit(pane);
}

}  // namespace
}  // namespace velmora
