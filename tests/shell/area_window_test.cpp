// The area window on the headless driver: rows with their counts, type-ahead, the next
// unread area, group rotation and quick areas.
#include "shell/area_window.h"

#include <gtest/gtest.h>

#include "shell/area_context.h"
#include "shell/area_open.h"
#include "shell/area_testutil.h"
#include "shell/commands.h"
#include "tv/headless_testutil.h"
#include "tv/keys.h"
#include "tv/program.h"

namespace velmora {
namespace {

using testing::AddArea;

TEvent CharKey(char c) { return TEvent::Key(static_cast<uint16_t>(static_cast<uint8_t>(c))); }

class AreaWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::ResetRunSetup();
    GlobalSetup().LeftPanel.Groups.assign("*");
    GlobalSetup().LeftPanel.Columns.assign("123");
    GlobalSetup().Record.NumberPanel = 0;
    SetRunAreas(&areas);
  }
  void TearDown() override {
    delete window;
    SetRunAreas(nullptr);
  }
  AreaItem& Area(const std::string& tag, int32_t total, int32_t unread, char group = 'A') {
    AreaItem& a = AddArea(areas, tag, kBaseJam, std::string("/nowhere/") + tag);
    a.Total = total;
    a.UnreadCount = unread;
    a.Group = group;
    return a;
  }
  void Open(const std::string& letters = "A*") {
    AreaWindowTexts texts;
    texts.columnLabels = {"Area", "Msgs", "New", "G", "Description", "*", "", "P"};
    texts.groupLetters = letters;
    window = MakeAreaWindow(texts);
    TProgram::deskTop->Insert(window);
    TProgram::application->DrawView();
  }
  void Send(TEvent e) { window->HandleEvent(e); }
  std::string Focused() const {
    const AreaItem* a = window->LeftList->FocusedArea();
    return a != nullptr ? a->Tag : "";
  }

  HeadlessApp app;
  AreaList areas;
  AreaWindow* window = nullptr;
};

TEST_F(AreaWindowTest, RowsShowTheirCountsAndAnUncountedAreaADash) {
  Area("ECHO.TEST", 120, 7);
  Area("NEW.AREA", kNotCounted, 0);
  Open();
  const std::string screen = app.driver->Text();
  EXPECT_NE(screen.find("ECHO.TEST"), std::string::npos) << screen;
  EXPECT_NE(screen.find("  120\xE2\x94\x82  7"), std::string::npos) << screen;
  EXPECT_NE(screen.find("  -  \xE2\x94\x82 - "), std::string::npos) << screen;
}

TEST_F(AreaWindowTest, TypeAheadFindsTheEarliestPositionThenARowNumber) {
  Area("ABC.ECHO", 1, 0);
  Area("ECHO.TEST", 1, 0);
  for (char c = 'A'; c < 'A' + 18; ++c) Area(std::string("ZZ.") + c, 1, 0);
  Open();
  Send(CharKey('e'));
  Send(CharKey('c'));
  EXPECT_EQ(Focused(), "ECHO.TEST");  // position 1 beats position 5
  Send(TEvent::Key(kbDown));          // a move ends the type-ahead
  Send(CharKey('1'));
  Send(CharKey('2'));
  EXPECT_EQ(window->LeftList->Focused(), 11);
  EXPECT_TRUE(window->LeftList->NumberTyped);
}

TEST_F(AreaWindowTest, NextUnreadGoesOnAndWrapsAndStaysWithoutOne) {
  Area("A.ONE", 5, 2);
  Area("B.TWO", 5, 0);
  Area("C.THREE", 5, 0);
  Open();
  window->LeftList->FocusRow(1);
  Send(TEvent::Command(evCommand, cmNextUnreadArea));
  EXPECT_EQ(Focused(), "A.ONE");  // wrapped to the only unread area above
  areas.At(0).UnreadCount = 0;
  window->LeftList->FocusRow(2);
  Send(TEvent::Command(evCommand, cmNextUnreadArea));
  EXPECT_EQ(Focused(), "C.THREE");
}

TEST_F(AreaWindowTest, CtrlRightRotatesTheGroupsAndRebuildsAtOnce) {
  Area("A.AREA", 1, 0, 'A');
  Area("B.AREA", 1, 0, 'B');
  GlobalSetup().LeftPanel.Groups.assign("A");
  Open("AB*");
  EXPECT_EQ(window->LeftList->Items.Count(), 1);
  const char* expected[] = {"B", "*", "A"};
  for (const char* groups : expected) {
    Send(TEvent::Key(kbCtrlRight));
    EXPECT_EQ(GlobalSetup().LeftPanel.Groups, groups);
  }
  Send(TEvent::Key(kbCtrlRight));
  EXPECT_EQ(Focused(), "B.AREA");  // only group B is shown now
  EXPECT_EQ(window->LeftList->Items.Count(), 1);
}

TEST_F(AreaWindowTest, AQuickAreaTagOverThirtyCharactersIsNotStored) {
  Area(std::string(31, 'L'), 1, 0);
  Area("SHORT", 1, 0);
  Open();
  const uint16_t all = kbCtrlShift | kbLeftShift | kbAltShift;
  window->LeftList->FocusRow(0);
  Send(TEvent::Key(kbAlt1, all));
  EXPECT_EQ(GlobalSetup().QuickAreas[0], "");
  window->LeftList->FocusRow(1);
  Send(TEvent::Key(kbAlt1, all));
  EXPECT_EQ(GlobalSetup().QuickAreas[0], "SHORT");
}

TEST_F(AreaWindowTest, TogglePanelsShowsTheRightPanelWithItsRows) {
  Area("A.AREA", 1, 0);
  GlobalSetup().RightPanel.Groups.assign("*");
  GlobalSetup().RightPanel.Columns.assign("1");
  Open();
  EXPECT_FALSE(window->RightShown());
  Send(TEvent::Command(evCommand, cmTogglePanels));
  EXPECT_TRUE(window->RightShown());
  EXPECT_EQ(GlobalSetup().Record.NumberPanel, 1);
  EXPECT_EQ(window->RightList->Items.Count(), 1);
  // The focused list shows its scroll bar, the other one's is hidden.
  window->RightList->Select();
  EXPECT_FALSE(window->LeftScroll->state & sfVisible);
  EXPECT_TRUE(window->RightScroll->state & sfVisible);
  window->LeftList->Select();
  EXPECT_FALSE(window->RightScroll->state & sfVisible);
  EXPECT_TRUE(window->LeftScroll->state & sfVisible);
}

}  // namespace
}  // namespace velmora
