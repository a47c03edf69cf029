// The area window's commands on the headless application with the built dialog file:
// marking by mask and with the right button, the member group of areas, the shown
// groups, the sort order, quick areas, copying tags, sorting a base, the column and
// colour-group setup, the group bar's letters, the divider dragged, Del, and the
// commands enabled when the window gets the focus.
#include <gtest/gtest.h>

#include "core/ui/clipboard.h"
#include "core/ui/ui_paths.h"
#include "setup/member_groups.h"
#include "shell/area_context.h"
#include "shell/area_open.h"
#include "shell/area_testutil.h"
#include "shell/area_window.h"
#include "shell/commands.h"
#include "shell_testutil.h"
#include "tv/keys.h"
#include "tv/menuview.h"

namespace velmora {
namespace {

using testing::AddArea;

constexpr uint16_t kAltB = 0x3000;

class AreaCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetUiPaths(HomeDir, CurDir);
    SetClipboardTools(nullptr);  // Block.tmp in the home
    SetRunAreas(&areas);
    GlobalSetup().LeftPanel.Groups.assign("*");
    GlobalSetup().LeftPanel.Columns.assign("123");
    GlobalSetup().RightPanel.Groups.assign("*");
    GlobalSetup().RightPanel.Columns.assign("12");
    GlobalSetup().Record.NumberPanel = 0;
  }
  void TearDown() override {
    SetAreaViewerOpener(nullptr);
    if (window != nullptr) {
      TProgram::deskTop->Remove(window);
      delete window;
    }
    SetRunAreas(nullptr);
  }
  AreaItem& Area(const std::string& tag, char group = 'A', std::string path = "") {
    AreaItem& a = AddArea(areas, tag, kBaseJam, path.empty() ? "/nowhere/" + tag : path);
    a.Total = 5;
    a.UnreadCount = 1;
    a.Group = group;
    a.OwnDef = 1;
    return a;
  }
  void Open(const std::string& letters = "A*") {
    app = &home.Open();
    AreaWindowTexts texts;
    texts.columnLabels = {"Area", "Msgs", "New", "G", "Description", "*", "", "P"};
    texts.groupLetters = letters;
    window = MakeAreaWindow(texts);
    TProgram::deskTop->Insert(window);
    app->DrawView();
    // The window asks for the start-up scan as its first event; these tests drop it.
    TEvent scan;
    app->GetEvent(scan);
    EXPECT_EQ(scan.message.command, cmScanAreas);
  }
  AreaListView& List() { return *window->LeftList; }
  void Command(uint16_t command) {
    TEvent e = TEvent::Command(evCommand, command);
    window->HandleEvent(e);
  }
  void Type(const std::string& text) {
    for (char c : text) home.driver->PushKey(static_cast<uint16_t>(static_cast<uint8_t>(c)));
  }
  // Hands every scripted event to the application, as its loop would.
  void Pump() {
    for (int guard = 0; home.driver->Pending() > 0 && guard < 200; ++guard) {
      TEvent e;
      app->GetEvent(e);
      if (e.what != evNothing) app->HandleEvent(e);
    }
  }
  std::vector<std::string> MarkedTags() {
    std::vector<std::string> tags;
    for (int i = 0; i < List().Items.Count(); ++i)
      if (List().Items.Row(i).Marked) tags.push_back(List().Items.AreaAt(areas, i)->Tag);
    return tags;
  }
  // The screen place of row `row` of the left list.
  TPoint RowPlace(int row) { return List().MakeGlobal(TPoint{2, row}); }

  testing::ShellHome home;
  MainApplication* app = nullptr;
  AreaList areas;
  AreaWindow* window = nullptr;
};

TEST_F(AreaCommandsTest, MasksMarkAndUnmarkTheirAreasAndAreKept) {
  Area("RU.LINUX");
  Area("RU.UNIX");
  Area("SU.GENERAL");
  Open();
  Type("ru.*");
  home.driver->PushKey(kbEnter);
  Command(cmMarkAreas);
  EXPECT_EQ(MarkedTags(), (std::vector<std::string>{"RU.LINUX", "RU.UNIX"}));
  EXPECT_EQ(List().MarkMask, "RU.*");
  Type("*unix");
  home.driver->PushKey(kbEnter);
  Command(cmUnmarkAreas);
  EXPECT_EQ(MarkedTags(), (std::vector<std::string>{"RU.LINUX"}));
  home.driver->PushKey(kbEsc);  // cancelled: nothing changes
  Command(cmMarkAreas);
  EXPECT_EQ(List().MarkMask, "*UNIX");
  EXPECT_EQ(MarkedTags(), (std::vector<std::string>{"RU.LINUX"}));
}

TEST_F(AreaCommandsTest, TheMemberGroupGoesToTheMarkedAreasOrTheFocusedOne) {
  Area("RU.LINUX");
  Area("RU.UNIX");
  Area("SU.GENERAL");
  GlobalSetup().Lists.MemberGroups->Insert(new MemberGroup("Work", "Worker", "", "", "", "", "", 7));
  Open();
  List().Items.Row(0).Marked = true;
  List().Items.Row(1).Marked = true;
  Type("work");  // the group name matches whatever its case
  home.driver->PushKey(kbEnter);
  Command(cmAreaMemberGroup);
  EXPECT_EQ(areas.At(0).MemberGroupId, 7);
  EXPECT_EQ(areas.At(1).MemberGroupId, 7);
  EXPECT_EQ(areas.At(2).MemberGroupId, 0);
  // The group's members now name its areas.
  const int32_t entry = FindGroupMembers(GlobalSetup().Lists, areas, 7);
  const auto* members = static_cast<const GroupMembers*>(GlobalSetup().Lists.GroupMemberLists->At(entry));
  EXPECT_EQ(members->Members->Count(), 2);
  // No marks: the focused area; an unknown name is no group.
  List().Items.Row(0).Marked = List().Items.Row(1).Marked = false;
  List().FocusRow(0);
  Type("nobody");
  home.driver->PushKey(kbEnter);
  Command(cmAreaMemberGroup);
  EXPECT_EQ(areas.At(0).MemberGroupId, 0);
  EXPECT_EQ(areas.At(1).MemberGroupId, 7);
}

TEST_F(AreaCommandsTest, TheGroupMenuSortMenuAndQuickAreaMenu) {
  testing::TempDir bases;
  testing::FillBase(MakeBaseSpec(kBaseJam, bases / "two"), 2);
  Area("A.ONE", 'A');
  Area("B.TWO", 'B', bases / "two");
  GlobalSetup().LeftPanel.Groups.assign("A");
  Open("AB*");
  EXPECT_EQ(List().Items.Count(), 1);
  // Check B as well (Down, Space), then Enter.
  home.driver->PushKey(kbDown);
  home.driver->PushKey(kbSpace);
  home.driver->PushKey(kbEnter);
  Command(cmPanelGroups);
  EXPECT_EQ(GlobalSetup().LeftPanel.Groups, "AB");
  EXPECT_EQ(List().Items.Count(), 2);
  home.driver->PushKey(kbEsc);
  Command(cmPanelGroups);
  EXPECT_EQ(GlobalSetup().LeftPanel.Groups, "AB");
  // The sort menu starts on the current order (1); two down is order 3.
  home.driver->PushKey(kbDown);
  home.driver->PushKey(kbDown);
  home.driver->PushKey(kbEnter);
  Command(cmPanelSort);
  EXPECT_EQ(GlobalSetup().LeftPanel.SortMode, 3);
  // Quick area 2 opens B.TWO; quick area 1 is empty and cannot be chosen.
  GlobalSetup().QuickAreas[1] = "B.TWO";
  std::vector<std::string> opened;
  SetAreaViewerOpener([&](AreaContext& ctx, bool) { opened.push_back(ctx.Area->Tag); });
  home.driver->PushKey('2');
  Command(cmQuickAreaMenu);
  Pump();
  home.driver->PushKey('1');
  home.driver->PushKey(kbEsc);
  Command(cmQuickAreaMenu);
  Pump();
  EXPECT_EQ(opened, std::vector<std::string>{"B.TWO"});
}

TEST_F(AreaCommandsTest, TheRightButtonMarksTheRowsItPassesAndTheLeftOnlyFocuses) {
  for (const char* tag : {"A.1", "A.2", "A.3", "A.4"}) Area(tag);
  Open();
  home.driver->PushMouse(evMouseDown, RowPlace(0), mbRightButton);
  home.driver->PushMouse(evMouseMove, RowPlace(1), mbRightButton);
  home.driver->PushMouse(evMouseMove, RowPlace(2), mbRightButton);
  home.driver->PushMouse(evMouseUp, RowPlace(2), 0);
  Pump();
  EXPECT_EQ(MarkedTags(), (std::vector<std::string>{"A.1", "A.2", "A.3"}));
  EXPECT_EQ(List().Focused(), 2);
  // From a marked row the right button unmarks.
  home.driver->PushMouse(evMouseDown, RowPlace(1), mbRightButton);
  home.driver->PushMouse(evMouseMove, RowPlace(2), mbRightButton);
  home.driver->PushMouse(evMouseMove, RowPlace(3), mbRightButton);
  home.driver->PushMouse(evMouseUp, RowPlace(3), 0);
  Pump();
  EXPECT_EQ(MarkedTags(), (std::vector<std::string>{"A.1"}));
  home.driver->PushMouse(evMouseDown, RowPlace(2), mbLeftButton);
  home.driver->PushMouse(evMouseUp, RowPlace(2), 0);
  Pump();
  EXPECT_EQ(MarkedTags(), (std::vector<std::string>{"A.1"}));
  EXPECT_EQ(List().Focused(), 2);
  // Held below the list, every fourth auto-repeat steps one row down.
  const TPoint below = List().MakeGlobal(TPoint{2, List().size.y + 1});
  home.driver->PushMouse(evMouseDown, RowPlace(0), mbLeftButton);
  for (int i = 0; i < 8; ++i) home.driver->PushMouse(evMouseAuto, below, mbLeftButton);
  home.driver->PushMouse(evMouseUp, below, 0);
  Pump();
  EXPECT_EQ(List().Focused(), 2);
}

TEST_F(AreaCommandsTest, CtrlInsCopiesTheMarkedTagsOrTheFocusedOneAndLoneAltTogglesTypeAhead) {
  Area("A.1");
  Area("A.2");
  Area("A.3");
  Open();
  List().FocusRow(1);
  TEvent key = TEvent::Key(kbCtrlIns);
  List().HandleEvent(key);
  EXPECT_EQ(testing::GetFile(home / "Block.tmp"), "A.2\r\n");
  List().Items.Row(0).Marked = List().Items.Row(2).Marked = true;
  key = TEvent::Key(kbCtrlIns);
  List().HandleEvent(key);
  EXPECT_EQ(testing::GetFile(home / "Block.tmp"), "A.1\r\nA.3\r\n");
  key = TEvent::Key(kbLoneAlt);
  List().HandleEvent(key);
  EXPECT_TRUE(List().state & sfCursorVis);
  key = TEvent::Key(kbLoneAlt);
  List().HandleEvent(key);
  EXPECT_FALSE(List().state & sfCursorVis);
}

TEST_F(AreaCommandsTest, ColumnSetupStoresWidthsColumnsAndMarksAndBothGivesTheOtherPanel) {
  Area("A.1");
  Open();
  List().Select();
  // Width of the tag column "1" (at least 2), then OK.
  Type("1");
  home.driver->PushKey(kbEnter);
  Command(cmPanelColumns);
  EXPECT_EQ(GlobalSetup().LeftPanel.Widths[0], 2);
  EXPECT_EQ(GlobalSetup().RightPanel.Columns, "12");
  home.driver->PushKey(kAltB);  // Both
  Command(cmPanelColumns);
  EXPECT_EQ(GlobalSetup().RightPanel.Columns, "123");
  EXPECT_EQ(GlobalSetup().RightPanel.Widths[0], 2);
  home.driver->PushKey(kbEsc);
  Type("9");
  Command(cmPanelColumns);
  EXPECT_EQ(GlobalSetup().LeftPanel.Widths[0], 2);
}

TEST_F(AreaCommandsTest, AreaColourGroupsAreStoredUpperCasedAndTheRowsFollow) {
  Area("RU.LINUX");
  Area("SU.GENERAL");
  Open();
  Type("ru.*");
  home.driver->PushKey(kbEnter);
  Command(cmColorGroupSetup);
  EXPECT_EQ(GlobalSetup().ColorGroupSlots[1], "RU.*");
  EXPECT_EQ(List().Items.Row(0).ColorGroup, 1);
  EXPECT_EQ(List().Items.Row(1).ColorGroup, 0);
  home.driver->PushKey(kbEsc);
  Command(cmSortGroupSetup);  // cancelled: the panels stay as they are
  EXPECT_EQ(List().Items.Count(), 2);
}

TEST_F(AreaCommandsTest, GroupBarLettersChooseAndToggleTheShownGroups) {
  Area("A.ONE", 'A');
  Area("B.TWO", 'B');
  Open("AB*");
  // The bar "[A B *]": the letters sit at columns 1, 3 and 5 of the bar.
  const TPoint bar = window->LeftGroups->MakeGlobal(TPoint{0, 0});
  auto letterAt = [&](int i) { return TPoint{bar.x + 1 + 2 * i, bar.y}; };
  home.driver->PushClick(letterAt(1));
  Pump();
  EXPECT_EQ(GlobalSetup().LeftPanel.Groups, "B");
  EXPECT_EQ(List().Items.Count(), 1);
  home.driver->PushMouse(evMouseDown, letterAt(0), mbRightButton);
  home.driver->PushMouse(evMouseUp, letterAt(0), 0);
  Pump();
  EXPECT_EQ(GlobalSetup().LeftPanel.Groups, "BA");
  EXPECT_EQ(List().Items.Count(), 2);
  home.driver->PushMouse(evMouseDown, letterAt(1), mbRightButton);
  home.driver->PushMouse(evMouseUp, letterAt(1), 0);
  Pump();
  EXPECT_EQ(GlobalSetup().LeftPanel.Groups, "A");
  home.driver->PushClick(TPoint{bar.x + 2, bar.y});  // a blank between letters
  Pump();
  EXPECT_EQ(GlobalSetup().LeftPanel.Groups, "A");
}

TEST_F(AreaCommandsTest, TheDividerFollowsADragAndIsKept) {
  Area("A.1");
  GlobalSetup().Record.NumberPanel = 1;
  Open();
  ASSERT_TRUE(window->RightShown());
  // The divider's second column (its first holds the left scroll bar, which keeps its
  // own clicks).
  const int from = window->DividerColumn();
  const TPoint start = window->MakeGlobal(TPoint{from + 1, 5});
  home.driver->PushDrag(start, TPoint{start.x - 10, start.y});
  Pump();
  EXPECT_EQ(window->DividerColumn(), from - 10);
  EXPECT_EQ(GlobalSetup().Record.PlaceCenter, window->Divider);
  const int placed = window->DividerColumn();
  home.driver->PushDrag(window->MakeGlobal(TPoint{placed, 5}), window->MakeGlobal(TPoint{placed + 5, 5}));
  Pump();
  EXPECT_EQ(window->DividerColumn(), placed);  // a press on the scroll bar moves nothing
  home.driver->PushDrag(window->MakeGlobal(TPoint{placed + 1, 5}), window->MakeGlobal(TPoint{0, 5}));
  Pump();
  EXPECT_EQ(window->DividerColumn(), 2);  // never left of column 2
}

TEST_F(AreaCommandsTest, DelOnTwoMarkedOwnAreasRemovesExactlyThoseAndTheirFiles) {
  testing::TempDir bases;
  for (const char* name : {"one", "two", "three"}) testing::FillBase(MakeBaseSpec(kBaseJam, bases / name), 2);
  Area("A.ONE", 'A', bases / "one");
  Area("A.TWO", 'A', bases / "two");
  Area("A.THREE", 'A', bases / "three");
  Open();
  // Rows in tag order: A.ONE, A.THREE, A.TWO.
  List().Items.Row(0).Marked = List().Items.Row(1).Marked = true;
  home.driver->PushKey('y');
  TEvent del = TEvent::Key(kbDel);
  List().HandleEvent(del);
  ASSERT_EQ(areas.Count(), 1);
  EXPECT_EQ(areas.At(0).Tag, "A.TWO");
  EXPECT_FALSE(std::filesystem::exists(bases / "one.jhr"));
  EXPECT_FALSE(std::filesystem::exists(bases / "three.jdx"));
  EXPECT_TRUE(std::filesystem::exists(bases / "two.jhr"));
  EXPECT_EQ(List().Items.Count(), 1);
  // No marks: the focused one, after its own question; No keeps it.
  home.driver->PushKey('n');
  del = TEvent::Key(kbDel);
  List().HandleEvent(del);
  EXPECT_EQ(areas.Count(), 1);
}

TEST_F(AreaCommandsTest, SortingABaseMakesEveryMessageUnread) {
  testing::TempDir bases;
  const std::string spec = MakeBaseSpec(kBaseJam, bases / "sorted");
  testing::FillBase(spec, 3);
  testing::SetLastRead(spec, 2, LastReadKey(kBaseJam));
  AreaItem& a = Area("A.SORTED", 'A', bases / "sorted");
  a.Total = 3;
  a.UnreadCount = 1;
  Open();
  home.driver->PushKey(kbEnd);  // the last item: read messages first (mode 5)
  home.driver->PushKey(kbEnter);
  Command(cmPackArea);
  EXPECT_EQ(a.Total, 3);
  EXPECT_EQ(a.UnreadCount, 3);
  std::unique_ptr<MsgBase> base;
  ASSERT_TRUE(OpenMsgBase(spec, base));
  EXPECT_EQ(base->ReadLastRead(LastReadKey(kBaseJam)), 0);
  CloseMsgBase(base);
}

TEST_F(AreaCommandsTest, TheFocusEnablesTheWindowsCommandsAndTheScanPlaysNoMacro) {
  Area("A.1");
  auto keys = std::make_unique<LongIntList>(1, 1);
  keys->Append('a');
  keys->Append('b');
  GlobalSetup().Lists.KeyMacros->Insert(new KeyMacro("", kbF2, 0, std::move(keys)));
  Open();
  TView::DisableCommands(AreaWindowCommands());
  EXPECT_FALSE(TView::CommandEnabled(cmPanelColumns));
  message(window, evBroadcast, cmReceivedFocus, window);
  for (uint16_t c : {cmPanelColumns, cmInvertMarks, cmTogglePanels, cmRecount, cmSortGroupSetup})
    EXPECT_TRUE(TView::CommandEnabled(c)) << c;
  home.driver->PushKey(kbF2);
  TEvent e;
  app->GetEvent(e);
  ASSERT_EQ(app->macroState(), MacroState::kPlaying);
  std::vector<MacroState> during;
  window->scanPoll = [&](TEvent&) {
    during.push_back(app->macroState());
    return false;
  };
  Command(cmScanAreas);
  EXPECT_EQ(during, std::vector<MacroState>{MacroState::kIdle});
  EXPECT_EQ(app->macroState(), MacroState::kPlaying);
}

}  // namespace
}  // namespace velmora
