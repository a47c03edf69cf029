// Row texts of the setup list boxes and which rows count as selected; the command
// numbers the dialogs share with the program's table.
#include "setup/dialogs/list_rows.h"
#include "setup/dialogs/picker_lists.h"

#include <gtest/gtest.h>

#include "core/keyname.h"
#include "setup/dialogs/dialog_parts.h"
#include "shell/commands.h"
#include "tv/drivers/key_decoder.h"
#include "tv/event.h"

namespace velmora {
namespace {

// These tests pin the exact text of list rows, the rows that count as selected, and two tables
// that must agree with code elsewhere: command numbers and key names. The row functions are pure,
// so they are compared with literal strings in which each blank counts. The list boxes are asked
// directly, after Show hands them a collection and SetRange tells them how many rows it has. Each
// table-driven test labels its failures with the case that broke.
TEST(ListRowsTest, KeyMacroRowsShowTheMenuTextAndTheKeyTwoColumnsBeforeTheEdge) {
  struct Case {
    const char* name;
    int32_t key;
    int width;
    std::string text;
  };
  // The key appears only if at least one blank fits before it: width 9 leaves 9 - 2 - 4 - 2 = 1,
  // width 8 leaves none. The 20-character name at width 20 likewise drops its key.
  const Case cases[] = {
      {"run.sh$$Edit", 0x3C00, 12, "Edit    F2"},  // "F2" ends two columns before 12
      {"run.sh$$Edit", 0x3C00, 8, "Edit"},           // 4 + 2 + 2 is not below 8
      {"run.sh$$Edit", 0x3C00, 9, "Edit F2"},
      {"a$$b$$c", 0x3B00, 10, "b$$c  F1"},           // only up to the first "$$" goes
      {"Macro", 0, 20, "Macro"},                     // no key: blanks, then nothing
      {"Very long macro name", 0x9800, 20, "Very long macro name"},
  };
  for (const Case& c : cases) {
    std::string expect = c.text;
    // Without a key the padding still runs to two columns before the edge: 5 letters and 20 - 7 =
    // 13 blanks make 18.
    if (c.key == 0 && c.width > 7) expect = std::string("Macro") + std::string(static_cast<size_t>(c.width - 7), ' ');
    EXPECT_EQ(KeyMacroRowText(c.name, c.key, c.width), expect) << c.name << " " << c.width;
  }
  // The row of a 36-column list box: "F2" ends two columns before the edge.
  const std::string row = KeyMacroRowText("run.sh$$Edit", 0x3C00, 36);
  ASSERT_EQ(row.size(), 34u);
  EXPECT_EQ(row.substr(0, 4), "Edit");
  EXPECT_EQ(row.substr(32), "F2");
}

TEST(ListRowsTest, CheckAreafixAndAddressBookRows) {
  CheckItem file("a.zip");
  EXPECT_EQ(CheckRowText(file), " a.zip");
  file.Checked = 1;
  // The literal is split because a hex escape would swallow the "a" of "a.zip" as another digit.
  EXPECT_EQ(CheckRowText(file), "\xFB" "a.zip");

  struct Case {
    uint8_t state, rescan;
    std::string text;
  };
  // Only state 2 is padded, to 34 columns (11 characters and 23 blanks), and a nonzero rescan
  // count follows there.
  const Case cases[] = {
      {0, 0, " RU.GENERAL"},
      {1, 0, "\xFB" "RU.GENERAL"},
      {3, 0, "-RU.GENERAL"},
      {2, 0, "+RU.GENERAL" + std::string(34 - 11, ' ')},
      {2, 25, "+RU.GENERAL" + std::string(34 - 11, ' ') + "25"},
  };
  for (const Case& c : cases) {
    AreafixItem item("RU.GENERAL", 0, c.state);
    item.RescanCount = c.rescan;
    // The cast prints the state as a number; a uint8_t would be streamed as a character.
    EXPECT_EQ(AreafixRowText(item), c.text) << int(c.state);
  }

  // The address ends at column 41: 3 + 30 + 8.
  EXPECT_EQ(AddressBookRowText("Ann", "2:5020/1"), "Ann" + std::string(41 - 8 - 3, ' ') + "2:5020/1");
  const std::string longName(40, 'n');
  EXPECT_EQ(AddressBookRowText(longName, "2:5020/1"), longName + "2:5020/1");  // shown whole
}

TEST(ListRowsTest, SelectedRowsFollowTheItemsAndThePickerMode) {
  TCollection checks(2, 2);
  checks.Insert(new CheckItem("a"));
  checks.Insert(new CheckItem("b"));
  static_cast<CheckItem*>(checks.At(1))->Checked = 1;
  CheckListBox box(TRect(0, 0, 10, 5), nullptr);
  box.Show(&checks);
  box.SetRange(2);
  EXPECT_FALSE(box.IsSelected(0));
  EXPECT_TRUE(box.IsSelected(1));
  // Row 2 lies just past the end, so out-of-range rows must answer false or empty text.
  EXPECT_FALSE(box.IsSelected(2));
  EXPECT_EQ(box.GetText(5, 10), "");

  TNonOwningCollection areas(1, 1);
  AreaItem area;
  area.Tag = "LINUX";
  area.Selected = 1;
  areas.Insert(&area);
  // The picker keeps the pointer and reads the mode at each query, so the later change takes
  // effect without rebuilding it.
  uint8_t multi = 0;
  AreaPickerList picker(TRect(0, 0, 10, 5), nullptr, &multi);
  picker.Show(&areas);
  picker.SetRange(1);
  EXPECT_EQ(picker.GetText(0, 10), "LINUX");
  EXPECT_FALSE(picker.IsSelected(0));  // single-select: never shown as selected
  multi = 1;
  EXPECT_TRUE(picker.IsSelected(0));
  picker.Show(nullptr);
}

// Commands travel as bare numbers, so a mismatch would give one a different meaning on the other
// side.
TEST(ListRowsTest, TheDialogsUseTheProgramsCommandNumbers) {
  EXPECT_EQ(setup_commands::kMembers, cmGroupsSetup);
  EXPECT_EQ(setup_commands::kAkaRoute, cmAkaRoute);
  EXPECT_EQ(setup_commands::kShowMacroKeys, cmShowMacroKeys);
  EXPECT_EQ(setup_commands::kUnchooseItem, cmUnchooseItem);
  EXPECT_EQ(setup_commands::kChooseItem, cmChooseItem);
  EXPECT_EQ(setup_commands::kXlatNew, cmXlatNew);
  EXPECT_EQ(setup_commands::kVgaDefault, cmVgaDefault);
  EXPECT_EQ(setup_commands::kColourFocused, cmColourFocused);
  EXPECT_EQ(setup_commands::kVgaPalette, cmVgaPalette);
  EXPECT_EQ(setup_commands::kEchoAttrSetup, cmEchoAttrSetup);
  EXPECT_EQ(setup_commands::kNetAttrSetup, cmNetAttrSetup);
  EXPECT_EQ(setup_commands::kImportColors, cmImportColors);
  EXPECT_EQ(setup_commands::kViewerFlagsSetup, cmViewerFlagsSetup);
  EXPECT_EQ(setup_commands::kAddNodelist, cmAddNodelist);
}

TEST(ListRowsTest, KeysFromTheTerminalHaveTheirNames) {
  struct Case {
    const char* bytes;
    const char* name;
  };
  // In the CSI sequences the parameter after the semicolon is the modifier: 3 is Alt, 5 is Ctrl.
  const Case cases[] = {{"\x1b[1;3A", "Alt-Up"}, {"\x1bOP", "F1"}, {"\x1b[1;5D", "Ctrl-Left"},
                        {"\x1b[24~", "F12"}, {"\x1b[3;3~", "Alt-Del"}, {"\x01", "Ctrl-A"}};
  for (const Case& c : cases) {
    TEvent event{};
    size_t used = 0;
    ASSERT_EQ(DecodeInput(c.bytes, true, event, used), DecodeResult::kComplete) << c.name;
    // This must hold before keyDown is read, since that part of the event has meaning only for key
    // events.
    ASSERT_EQ(event.what, evKeyDown) << c.name;
    EXPECT_EQ(KeyName(event.keyDown.keyCode), c.name);
  }
}

}  // namespace
}  // namespace velmora
