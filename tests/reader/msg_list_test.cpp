// The message list on real JAM bases, headless: the page around the lastread message,
// its moves checked against a direct count of the base after every step, marks, the
// mark and date columns, the mouse, Enter into the reader and back, the recount asked at
// most once when the stored counters stay wrong, and the thread window's jump.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "msgbase/factory.h"
#include "reader/msg_list_window.h"
#include "reader/reader_window.h"
#include "reader/thread_window.h"
#include "shell/area_context.h"
#include "shell/area_open.h"
#include "shell/area_testutil.h"
#include "shell/commands.h"
#include "shell/shell_testutil.h"
#include "tv/keys.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

// Each test opens one area, TEST.AREA, whose base lies in the temporary home, sends keys straight
// to the list view, and then checks the window against the base read through a handle of its own.
// Lookups go through the area context by tag instead of kept pointers, since windows and context
// come and go during a test.
class MsgListTest : public ::testing::Test {
 public:
  // With only kMsgOptionsOpenList set, opening an area shows the list with no reader, and Enter
  // replaces the list. A test that needs both windows sets the return bit itself before it opens
  // the area.
  void SetUp() override {
    home.Open();
    InstallReader();
    GlobalSetup().Interface.MsgOptions = kMsgOptionsOpenList;
    GlobalSetup().Record.ShowMsgHead = 0;
    // Only this bit is cleared. The tests count on the list standing on the lastread message
    // itself when it opens.
    GlobalSetup().Record.ViewerOptions &= ~kViewerStartAfterLastRead;
  }
  void TearDown() override {
    AreaContext* ctx = nullptr;
    if (FindAreaContext("TEST.AREA", ctx)) {
      if (ctx->ReaderWin != nullptr) delete ctx->ReaderWin;
    }
    // The context is looked up again because deleting the reader can close the area, which would
    // leave the earlier pointer stale.
    if (FindAreaContext("TEST.AREA", ctx) && ctx->MsgListWin != nullptr) delete ctx->MsgListWin;
    GlobalSetup().Interface = InterfaceSetup{};
    SetAreaViewerOpener(nullptr);
  }
  // Messages are numbered 1 to n. A lastRead of 0 stores no pointer. The bases are JAM, so the
  // pointer is written under the JAM key, the same one ExpectConsistent reads back.
  AreaItem& MakeArea(int n, int32_t lastRead) {
    AreaItem& a = testing::AddArea(GlobalSetup().Areas, "TEST.AREA", kBaseJam, home / "echo");
    testing::FillBase(testing::AreaBaseSpecForTest(a), n);
    if (lastRead > 0) testing::SetLastRead(testing::AreaBaseSpecForTest(a), lastRead, LastReadKey(kBaseJam));
    return a;
  }
  AreaContext* Ctx() {
    AreaContext* ctx = nullptr;
    return FindAreaContext("TEST.AREA", ctx) ? ctx : nullptr;
  }
  // Null when the area is closed or has no list window. View() dereferences the result unchecked,
  // so tests assert List() first.
  MsgListWindow* List() { return Ctx() != nullptr ? dynamic_cast<MsgListWindow*>(Ctx()->MsgListWin) : nullptr; }
  MsgListView& View() { return *List()->ListView; }
  // The key bypasses the application's queue and is handled before this returns, but whatever the
  // handler posts waits for Pump().
  void Key(uint16_t code) {
    TEvent e;
    e.what = evKeyDown;
    e.keyDown.keyCode = code;
    View().HandleEvent(e);
  }
  // Runs what the handlers posted (window disposal).
  void Pump() {
    TEvent e;
    for (int i = 0; i < 8; ++i) {
      home.driver->PushKey(kbNoKey);
      home.app->GetEvent(e);
      if (e.what == evNothing || e.what == evKeyDown) break;
      home.app->HandleEvent(e);
    }
  }
  // Opens the base afresh, so the numbers owe nothing to the window's cached rows. A base that
  // cannot be opened gives an empty list.
  std::vector<int32_t> Numbers(const AreaItem& a) {
    std::unique_ptr<MsgBase> b;
    std::vector<int32_t> out;
    if (!OpenMsgBase(testing::AreaBaseSpecForTest(a), b)) return out;
    for (b->SeekMsg(1); b->MsgFound(); b->SeekNext()) out.push_back(b->GetMsgNum());
    CloseMsgBase(b);
    return out;
  }
  // Checks that the view, the area's counter and the stored lastread pointer name the same
  // message. A failed ASSERT leaves only this helper and the calling test runs on, so the step
  // text is what tells which move broke.
  void ExpectConsistent(const AreaItem& a, const std::string& step) {
    MsgListView& v = View();
    ASSERT_FALSE(v.Rows.empty()) << step;
    ASSERT_LT(v.Focused, static_cast<int>(v.Rows.size())) << step;
    const int32_t focused = v.Rows[static_cast<size_t>(v.Focused)].MsgNum;
    EXPECT_EQ(v.CurNum, focused) << step;
    const std::vector<int32_t> nums = Numbers(a);
    int32_t after = 0;
    // Unread means numbered after the focused message: with 100 messages and the focus on 50 the
    // counter must be 50, and on the last message 0.
    for (int32_t n : nums) after += n > focused ? 1 : 0;
    EXPECT_EQ(a.UnreadCount, after) << step;
    // The rows are consecutive messages of the base.
    const auto at = std::find(nums.begin(), nums.end(), v.Rows.front().MsgNum);
    ASSERT_NE(at, nums.end()) << step;
    for (size_t i = 0; i < v.Rows.size(); ++i) EXPECT_EQ(v.Rows[i].MsgNum, *(at + static_cast<long>(i))) << step;
    EXPECT_LE(static_cast<int>(v.Rows.size()), v.size.y) << step;
    std::unique_ptr<MsgBase> b;
    ASSERT_TRUE(OpenMsgBase(testing::AreaBaseSpecForTest(a), b));
    EXPECT_EQ(b->ReadLastRead(LastReadKey(kBaseJam)), focused) << step;
    CloseMsgBase(b);
  }
  // Draws first, then reads the screen cells, so an index into the result is a column of the view.
  std::string Row(int y) {
    TProgram::application->DrawView();
    const TPoint o = View().MakeGlobal(TPoint{0, y});
    std::string s;
    for (int x = 0; x < View().size.x; ++x) s += static_cast<char>(home.driver->CharAt(o.x + x, o.y));
    return s;
  }
  testing::ShellHome home;
};

TEST_F(MsgListTest, OpensCentredOnTheLastReadMessageAndMovesKeepTheCounters) {
  AreaItem& a = MakeArea(100, 50);
  OpenArea(&a);
  ASSERT_NE(List(), nullptr);
  EXPECT_EQ(Ctx()->ReaderWin, nullptr);
  EXPECT_EQ(View().CurNum, 50);
  EXPECT_EQ(View().Focused, View().size.y / 2);
  ExpectConsistent(a, "open");
  // The sequence pushes past both ends: Up and PgUp after Home, Down and PgDn after End, then
  // enough PgUp to cross the area by pages. Checking after each key catches a counter that drifts
  // and later recovers.
  const std::vector<uint16_t> keys = {kbDown, kbDown, kbUp, kbPgDn, kbPgDn, kbPgUp, kbUp, kbHome, kbUp,
                                      kbPgUp, kbDown, kbEnd, kbDown, kbPgDn, kbUp, kbPgUp, kbPgUp, kbPgUp,
                                      kbPgUp, kbPgUp, kbPgUp, kbDown};
  for (size_t i = 0; i < keys.size(); ++i) {
    Key(keys[i]);
    ExpectConsistent(a, "step " + std::to_string(i) + " key " + std::to_string(keys[i]));
  }
}

TEST_F(MsgListTest, ShortAreasAndTheSecondMessage) {
  AreaItem& a = MakeArea(3, 1);
  OpenArea(&a);
  ASSERT_NE(List(), nullptr);
  EXPECT_EQ(View().Rows.size(), 3u);
  EXPECT_EQ(View().Focused, 0);
  // The page is cut short by the end of the area, so the focus goes to the last of the three rows
  // and nothing stays unread.
  Key(kbPgDn);
  EXPECT_EQ(a.UnreadCount, 0);
  EXPECT_EQ(View().Focused, 2);
  ExpectConsistent(a, "PgDn in a short area");
  // Space on the last row marks it and the focus stays.
  Key(' ');
  EXPECT_EQ(View().Focused, 2);
  EXPECT_EQ(View().Rows[2].Marked, 1);
  EXPECT_EQ(a.MarkedMsgs.Count(), 1);
  delete List();
  EXPECT_FALSE(IsAreaOpen("TEST.AREA"));

  // The second half reuses the tag and the path, so the old item and its files must go first,
  // after the list that showed them.
  GlobalSetup().Areas.Remove(&a);
  fs::remove_all(home / "echo");
  AreaItem& b = MakeArea(40, 2);
  OpenArea(&b);
  ASSERT_NE(List(), nullptr);
  // Centring message 2 would need rows before message 1, so the page starts at 1 and the focus is
  // on index 1.
  EXPECT_EQ(View().Focused, 1);
  EXPECT_EQ(View().Rows.front().MsgNum, 1);
  ExpectConsistent(b, "second message");
}

TEST_F(MsgListTest, MarkAndDateColumns) {
  AreaItem& a = MakeArea(5, 2);
  OpenArea(&a);
  ASSERT_NE(List(), nullptr);
  // Set on the cached row alone; the base is not touched, and the next draw shows it.
  View().Rows[0].Read = 1;
  GlobalSetup().Record.MsgDateSize = 8;
  std::string row = Row(0);
  EXPECT_EQ(row[7], '*') << row;
  EXPECT_EQ(row.substr(9, 8), "Sender 1") << row;
  EXPECT_EQ(Row(1)[7], ' ');
  const std::string date = View().Rows[0].Date;
  ASSERT_EQ(date.size(), 8u);
  // The row holds month-day-year and the screen shows day.month.year with a blank on each side:
  // 12-27-26 becomes " 27.12.26 ".
  const std::string cell = " " + date.substr(3, 2) + "." + date.substr(0, 2) + "." + date.substr(6, 2) + " ";
  EXPECT_EQ(row.substr(row.size() - cell.size()), cell) << row;
  // Without a mark character: no mark column, unread rows in colour 190.
  GlobalSetup().Interface.MsgMark.clear();
  row = Row(2);
  // With the mark column gone the name starts at column 8 instead of 9.
  EXPECT_EQ(row.substr(8, 8), "Sender 3") << row;
  const TPoint o = View().MakeGlobal(TPoint{0, 2});
  EXPECT_EQ(home.driver->AttrAt(o.x + 8, o.y), TView::AppColor(190));
  // TearDown resets Interface but not Record, so this setting is put back here.
  GlobalSetup().Record.MsgDateSize = 0;
}

TEST_F(MsgListTest, EnterOpensTheReaderAndTheRightButtonCloses) {
  AreaItem& a = MakeArea(10, 4);
  OpenArea(&a);
  ASSERT_NE(List(), nullptr);
  Key(kbDown);
  Key(kbEnter);
  // Enter leaves work in the queue; the list's disposal is seen only after it has run.
  Pump();
  ASSERT_NE(Ctx(), nullptr);
  auto* reader = dynamic_cast<ReaderWindow*>(Ctx()->ReaderWin);
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(reader->Base->GetMsgNum(), 5);
  EXPECT_EQ(List(), nullptr) << "without MsgOptions bit 2 the list goes";
  delete reader;
  EXPECT_FALSE(IsAreaOpen("TEST.AREA"));

  OpenArea(&a);
  ASSERT_NE(List(), nullptr);
  TEvent e;
  e.what = evMouseDown;
  e.mouse.buttons = mbRightButton;
  e.mouse.where = View().MakeGlobal(TPoint{3, 1});
  View().HandleEvent(e);
  Pump();
  EXPECT_FALSE(IsAreaOpen("TEST.AREA"));
}

TEST_F(MsgListTest, TheReaderDrivesTheListAndReturnsToIt) {
  GlobalSetup().Interface.MsgOptions = kMsgOptionsOpenList | kMsgOptionsReturnToList;
  AreaItem& a = MakeArea(30, 10);
  OpenArea(&a);
  ASSERT_NE(List(), nullptr);
  Key(kbEnter);
  Pump();
  auto* reader = dynamic_cast<ReaderWindow*>(Ctx()->ReaderWin);
  ASSERT_NE(reader, nullptr);
  ASSERT_NE(List(), nullptr);
  // From message 10 the keys lead to 11, 12, 11, 30, 29, 1 and 2. The list must follow each one,
  // and the header's ordinal is total less unread: on 11 of 30 that is 30 - 19 = 11.
  for (uint16_t k : {kbRight, kbRight, kbLeft, kbCtrlEnd, kbLeft, kbCtrlHome, kbRight}) {
    TEvent e;
    e.what = evKeyDown;
    e.keyDown.keyCode = k;
    reader->HandleEvent(e);
    ExpectConsistent(a, "reader key " + std::to_string(k));
    EXPECT_EQ(reader->Base->GetMsgNum(), View().CurNum);
    EXPECT_EQ(Ctx()->Header.ShownNum, a.Total - a.UnreadCount);
  }
  TEvent esc;
  esc.what = evKeyDown;
  esc.keyDown.keyCode = kbEsc;
  reader->HandleEvent(esc);
  Pump();
  EXPECT_EQ(Ctx()->ReaderWin, nullptr);
  ASSERT_NE(List(), nullptr);
  // The list comes back on the message the reader left, not on 10 where Enter was pressed.
  EXPECT_EQ(View().CurNum, 2);
}

TEST_F(MsgListTest, AWrongStoredCountRecountsOnce) {
  AreaItem& a = MakeArea(12, 6);
  OpenArea(&a);
  ASSERT_NE(List(), nullptr);
  // Counters out of step with the base: the page's ordinals would pass the total.
  a.UnreadCount = 0;
  View().MoveTail();
  ExpectConsistent(a, "after the recount");
  // Already at the end, so repeated moves must leave the position and the corrected counter alone.
  for (int i = 0; i < 3; ++i) View().MoveTail();
  ExpectConsistent(a, "no further recounts");
  TProgram::application->DrawView();
}

TEST_F(MsgListTest, ThreadWindowJumpsAndCtrlArrowsFollowLinks) {
  AreaItem& a = testing::AddArea(GlobalSetup().Areas, "TEST.AREA", kBaseJam, home / "echo");
  {
    std::unique_ptr<MsgBase> b;
    ASSERT_TRUE(OpenOrCreateMsgBase(testing::AreaBaseSpecForTest(a), b));
    // 1 root, 2..5 others, 6 answers 1, 7 answers 6.
    const int32_t to[] = {0, 0, 0, 0, 0, 1, 6};
    const int32_t first[] = {6, 0, 0, 0, 0, 7, 0};
    for (int i = 0; i < 7; ++i) {
      b->NewMsg();
      b->SetFrom("Name " + std::to_string(i + 1));
      b->SetTo("All");
      b->SetSubj("S");
      b->SetDate("12-27-26");
      b->SetTime("10:00:00");
      b->SetReplyTo(to[i]);
      b->SetReplyFirst(first[i]);
      b->SetAreaKind(AreaKind::kEcho);
      b->PutLine("x");
      ASSERT_EQ(b->SaveNewMsg(), 0);
    }
    CloseMsgBase(b);
  }
  testing::SetLastRead(testing::AreaBaseSpecForTest(a), 7, LastReadKey(kBaseJam));
  OpenArea(&a);
  ASSERT_NE(List(), nullptr);
  // Ctrl+Left goes up the reply link from 7 to 6, and Ctrl+Right down the first-reply link back to
  // 7.
  Key(kbCtrlLeft);
  EXPECT_EQ(View().CurNum, 6);
  ExpectConsistent(a, "Ctrl+Left");
  Key(kbCtrlRight);
  EXPECT_EQ(View().CurNum, 7);
  ExpectConsistent(a, "Ctrl+Right");
  OpenThreadWindow(*Ctx());
  auto* thread = dynamic_cast<ThreadWindow*>(Ctx()->ThreadWin);
  ASSERT_NE(thread, nullptr);
  ASSERT_EQ(thread->ListView->Lines.size(), 3u);
  EXPECT_EQ(thread->ListView->Focused(), 2);
  thread->ListView->focused = 0;
  // The jump lands on message 1, outside the thread's neighbours in the base, and the list must
  // still show consecutive messages there with 6 unread.
  EXPECT_TRUE(thread->ListView->JumpToFocused());
  EXPECT_EQ(View().CurNum, 1);
  ExpectConsistent(a, "thread jump");
  delete thread;
  EXPECT_EQ(Ctx()->ThreadWin, nullptr);
}

}  // namespace
}  // namespace velmora
