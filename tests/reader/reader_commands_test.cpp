// The reader's commands on real bases in a headless application: moves on a *.MSG
// directory whose files go while it is open, Del with the menu of marked messages, the
// end-of-area choices and the close box under the sanitizer, the tones, the header's
// dates and own address, the text window, choosing a user, the text position in the
// clock, the sender and the recipient put into the address book, and the commands of
// later work switched off.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "nodelist/address_book.h"
#include "reader/choose_user.h"
#include "reader/msg_text_view.h"
#include "reader/reader_command_sets.h"
#include "reader/reader_sound.h"
#include "reader/reader_testutil.h"
#include "setup/setup_collections.h"
#include "setup/setup_items.h"
#include "shell/desktop_views.h"
#include "tv/dialog.h"
#include "tv/drivers/headless_driver.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using testing::MoveStep;
using testing::ReaderTest;
using testing::RunMoves;

class ReaderCommands : public ReaderTest {
 public:
  // Closes what is open of the test area and removes it, so that the next case starts anew.
  void DropArea(AreaItem& a) {
    if (reader() != nullptr) TProgram::deskTop->Remove(reader()), delete reader();
    AreaContext* ctx = nullptr;
    if (FindAreaContext("TEST.AREA", ctx) && ctx->MsgListWin != nullptr) delete ctx->MsgListWin;
    const std::string path = a.Path;
    GlobalSetup().Areas.Remove(&a);
    fs::remove_all(path);
    // A JAM base is four files beside the path, not a directory.
    for (const char* ext : {".jhr", ".jdt", ".jdx", ".jlr"}) fs::remove(path + ext);
  }
  // Runs the events the reader posted (its own disposal) until none is left.
  void RunPosted() {
    for (int i = 0; i < 8; ++i) {
      TEvent e;
      home.app->GetEvent(e);
      if (e.what == evNothing) break;
      home.app->HandleEvent(e);
    }
  }
  THeadlessDriver& driver() { return *home.driver; }
};

TEST_F(ReaderCommands, MovesOnAMsgDirectoryAfterItsFilesGoWhileOpen) {
  AreaItem& a = MakeArea(kBaseMsgDir, 9);  // 2.msg to 10.msg
  OpenArea(&a);
  ASSERT_NE(reader(), nullptr);
  RunMoves(*this, a, {{kbCtrlHome, 2}, {kbRight, 3}});
  // A tosser removes messages on both sides of the shown one, and the last one.
  for (int n : {2, 4, 5, 8, 10}) fs::remove(a.Path + "/" + std::to_string(n) + ".msg");
  RunMoves(*this, a, {{kbRight, 6}, {kbRight, 7}, {kbRight, 9}, {kbLeft, 7}, {kbLeft, 6},
                      {kbLeft, 3}, {kbCtrlEnd, 9}, {kbCtrlHome, 3}});
  fs::remove(a.Path + "/6.msg");
  RunMoves(*this, a, {{kbRight, 7}});
}

// Del with marked messages asks by a menu: the marked ones, the shown one (after a Yes),
// or nothing (its third item or Esc).
TEST_F(ReaderCommands, DeleteWithMarksChoosesByTheMenu) {
  AreaItem& a = MakeArea(kBaseJam, 6);
  OpenArea(&a);
  ASSERT_NE(reader(), nullptr);
  Key(kbCtrlHome);
  for (int n : {2, 4}) {
    while (reader()->Base->GetMsgNum() < n) Key(kbRight);
    Key(' ');
  }
  Key(kbLeft);  // on 3
  struct Case {
    const char* what;
    std::vector<uint16_t> keys;
    std::vector<int32_t> left;
    int32_t shown;
    int32_t marks;
  };
  const std::vector<Case> cases = {
      {"Esc", {kbEsc}, {1, 2, 3, 4, 5, 6}, 3, 2},
      {"third item", {kbDown, kbDown, kbEnter}, {1, 2, 3, 4, 5, 6}, 3, 2},
      {"shown, then No", {kbDown, kbEnter, 'n'}, {1, 2, 3, 4, 5, 6}, 3, 2},
      {"shown, then Yes", {kbDown, kbEnter, 'y'}, {1, 2, 4, 5, 6}, 4, 2},
      {"marked", {kbEnter}, {1, 5, 6}, 5, 0},
  };
  for (const Case& c : cases) {
    for (uint16_t k : c.keys) driver().PushKey(k);
    Key(kbDel);
    EXPECT_EQ(Numbers(a), c.left) << c.what;
    EXPECT_EQ(reader()->Base->GetMsgNum(), c.shown) << c.what;
    EXPECT_EQ(a.MarkedMsgs.Count(), c.marks) << c.what;
    ExpectConsistent(a, c.what);
  }
  // Without marks Del asks only Yes or No.
  driver().PushKey('y');
  Key(kbDel);
  EXPECT_EQ(Numbers(a), (std::vector<int32_t>{1, 6}));
  ExpectConsistent(a, "no marks");
}

// Every end-of-area choice and the close box, with MsgOptions 02h set and clear: the
// reader goes (or stays) and nothing touches it afterwards (AddressSanitizer watches).
TEST_F(ReaderCommands, EndOfAreaChoicesAndTheCloseBox) {
  GlobalSetup().Record.ViewerOptions |= kViewerEndMenu;
  GlobalSetup().Record.SoundOptions = kSoundEndOfArea;
  struct Case {
    const char* what;
    std::vector<uint16_t> keys;  // empty: the close box
    bool stays;
  };
  const std::vector<Case> cases = {
      {"leave", {kbEnter}, false},
      {"stay", {kbDown, kbEnter}, true},
      {"next area", {kbDown, kbDown, kbEnter}, false},
      {"Esc", {kbEsc}, true},
      {"close box", {}, false},
  };
  for (uint32_t msgOptions : {0u, kMsgOptionsReturnToList}) {
    GlobalSetup().Interface.MsgOptions = msgOptions;
    for (const Case& c : cases) {
      const std::string what = std::string(c.what) + " options " + std::to_string(msgOptions);
      AreaItem& a = MakeArea(kBaseJam, 3);
      OpenArea(&a);
      ASSERT_NE(reader(), nullptr) << what;
      Key(kbCtrlEnd);
      driver().tones.clear();
      if (c.keys.empty()) {
        message(reader(), evCommand, cmClose, nullptr);
      } else {
        for (uint16_t k : c.keys) driver().PushKey(k);
        Key(kbRight);
        EXPECT_EQ(driver().tones, (std::vector<std::pair<int, int>>{{600, 28}})) << what;
      }
      RunPosted();
      EXPECT_EQ(reader() != nullptr, c.stays) << what;
      // With MsgOptions bit 2 a reader that goes hands its area back to the message list.
      const bool toList = !c.stays && msgOptions == kMsgOptionsReturnToList;
      EXPECT_EQ(IsAreaOpen("TEST.AREA"), c.stays || toList) << what;
      AreaContext* ctx = nullptr;
      if (toList && FindAreaContext("TEST.AREA", ctx)) {
        EXPECT_NE(ctx->MsgListWin, nullptr) << what;
      }
      if (c.stays) {
        EXPECT_EQ(reader()->EndShown, 0) << what;
      }
      DropArea(a);
    }
  }
  GlobalSetup().Interface.MsgOptions = 0;
  GlobalSetup().Record.ViewerOptions &= ~kViewerEndMenu;
}

TEST(ReaderTones, OneTonePerMessageInTheOrderOfTheFlags) {
  struct Case {
    uint32_t flags;
    bool unread, personal;
    int pair;
  };
  const std::vector<Case> cases = {
      {0x0F, true, true, 4},   {0x0F, false, true, 3}, {0x0F, true, false, 2},
      {0x0F, false, false, 1}, {0x08, false, true, 0}, {0x04, true, true, 3},
      {0x02, false, true, 0},  {0x01, true, true, 1},  {0x00, true, true, 0},
      {0x10, true, true, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MessageTonePair(c.flags, c.unread, c.personal), c.pair)
        << c.flags << " " << c.unread << " " << c.personal;
}

// Moving onto an unread message sounds its pair; a message read before does not.
TEST_F(ReaderCommands, MovesSoundTheUnreadTone) {
  GlobalSetup().Record.SoundOptions = kSoundUnreadMsg | kSoundEndOfArea;
  GlobalSetup().Record.SoundPairs[1] = TonePair{440, 50};
  AreaItem& a = MakeArea(kBaseJam, 3);
  driver().tones.clear();
  OpenArea(&a);
  ASSERT_NE(reader(), nullptr);
  Key(kbRight);
  Key(kbRight);
  Key(kbLeft);      // read by now
  Key(kbCtrlHome);  // read when the area opened
  const std::pair<int, int> unread{440, 50};
  EXPECT_EQ(driver().tones, (std::vector<std::pair<int, int>>{unread, unread, unread}));
  Key(kbLeft);  // on the first message: the end-of-area tone
  EXPECT_EQ(driver().tones.back(), (std::pair<int, int>{600, 28}));
  GlobalSetup().Record.SoundOptions = kSoundEndOfArea;
}

// The header's dates in display form, the arrival date of a JAM message (its processed
// date) with ViewerOptions 100h, and the own address of the area.
TEST_F(ReaderCommands, HeaderDatesArrivalAndOwnAddress) {
  TCollection& akas = *GlobalSetup().Lists.Akas;
  akas.FreeAll();
  akas.Insert(new AkaRecord("2:5020/1", 0, "", "", ""));
  akas.Insert(new AkaRecord("2:5020/1.7", 1, "", "", ""));
  GlobalSetup().Record.ViewerOptions |= kViewerArrivalDate;
  AreaItem& a = MakeArea(kBaseJam, 0);
  a.AkaIndex = 1;
  testing::PutMessage(a, "Dates", {"Text"}, "12-21-26", "13:45");
  OpenArea(&a);
  ASSERT_NE(reader(), nullptr);
  const MsgHeaderInfo& h = reader()->Context.Header;
  EXPECT_EQ(h.DateText, "21 Dec 26");
  EXPECT_EQ(h.TimeText, "13:45");
  EXPECT_EQ(h.OwnAddrText, "2:5020/1.7");
  // Stored just now: the arrival is today's date in the same form.
  ASSERT_EQ(h.ArrivalDate.size(), 9u) << h.ArrivalDate;
  EXPECT_EQ(h.ArrivalDate[2], ' ');
  EXPECT_EQ(h.ArrivalTime.size(), 5u) << h.ArrivalTime;
  TProgram::application->DrawView();
  EXPECT_NE(driver().Text().find("21 Dec 26 13:45"), std::string::npos) << driver().Text();
  EXPECT_NE(driver().Text().find(h.ArrivalDate + " " + h.ArrivalTime), std::string::npos);
  DropArea(a);
  // An index out of range falls back to the main address.
  AreaItem& b = MakeArea(kBaseJam, 1);
  b.AkaIndex = 5;
  OpenArea(&b);
  ASSERT_NE(reader(), nullptr);
  EXPECT_EQ(reader()->Context.Header.OwnAddrText, "2:5020/1");
  GlobalSetup().Record.ViewerOptions &= ~kViewerArrivalDate;
}

// The Tools menu's book entries: the sender goes in with the origin address; an echomail
// recipient has no address, so the book takes no one new for it but keeps a known one.
TEST_F(ReaderCommands, TheSenderAndTheRecipientGoIntoTheAddressBook) {
  AreaItem& a = MakeArea(kBaseJam, 2);
  OpenArea(&a);
  ASSERT_NE(reader(), nullptr);
  TCollection& book = AddressBook();
  book.FreeAll();
  book.Insert(new StringPair("Velmora Support", "2:5020/9999"));
  auto entries = [&] {
    std::vector<std::string> out;
    for (int32_t i = 0; i < book.Count(); ++i)
      out.push_back(ItemAt<StringPair>(book, i).First + " " + ItemAt<StringPair>(book, i).Second);
    return out;
  };
  const std::string sender = reader()->Context.Header.FromName;
  message(reader(), evCommand, cmAddSenderToBook, nullptr);
  EXPECT_EQ(entries(), (std::vector<std::string>{"Velmora Support 2:5020/9999", sender + " 2:5020/1.7"}));
  message(reader(), evCommand, cmAddRecipientToBook, nullptr);  // "All" of an echo: no address
  EXPECT_EQ(book.Count(), 2);
  book.Insert(new StringPair("All", "1:2/3"));
  message(reader(), evCommand, cmAddRecipientToBook, nullptr);  // known: moved up, address kept
  EXPECT_EQ(entries(), (std::vector<std::string>{"Velmora Support 2:5020/9999", "All 1:2/3", sender + " 2:5020/1.7"}));
  book.FreeAll();
}

TEST_F(ReaderCommands, CommandsOfLaterWorkStayOffAndTheReadersOwnAreOn) {
  AreaItem& a = MakeArea(kBaseJam, 2);
  OpenArea(&a);
  ASSERT_NE(reader(), nullptr);
  message(TProgram::deskTop, evBroadcast, cmReceivedFocus, reader());
  EXPECT_FALSE(TView::CommandEnabled(cmPrepareCompose));
  for (uint16_t c : {cmPostUue, cmRequestFiles, cmExportText, cmUudecode, cmUudecodeFromHere, cmToggleKludges, cmTextWindow, cmChooseUser, cmRecountAreas, cmTwitName, cmMsgList,
                     cmThreadTree, cmStartSearch, cmRepeatSearch, cmGotoMsg, cmSubjectOrder, cmReply, cmNewMsg,
                     cmCopyMove, cmAddressBook, cmRobotBook})
    EXPECT_TRUE(TView::CommandEnabled(c)) << c;
  DropArea(a);
  // A base of its own: the JAM area's files still hold its two messages.
  AreaItem& empty = MakeArea(kBaseMsgDir, 0);
  OpenArea(&empty);
  ASSERT_NE(reader(), nullptr);
  message(TProgram::deskTop, evBroadcast, cmReceivedFocus, reader());
  EXPECT_FALSE(TView::CommandEnabled(cmEditMsg)) << empty.Total;
  EXPECT_FALSE(TView::CommandEnabled(cmReply));
}

// The text window holds a copy scrolled where the reader stands, outlives nothing it
// points to, and goes with Esc.
TEST_F(ReaderCommands, TextWindowShowsACopyAndClosesWithEsc) {
  AreaItem& a = MakeArea(kBaseJam, 0);
  std::vector<std::string> lines;
  for (int i = 1; i <= 60; ++i) lines.push_back("Line number " + std::to_string(i));
  testing::PutMessage(a, "Long", lines);
  OpenArea(&a);
  ASSERT_NE(reader(), nullptr);
  TEvent pgdn;
  pgdn.what = evKeyDown;
  pgdn.keyDown.keyCode = kbPgDn;
  reader()->TextView->HandleEvent(pgdn);
  const int top = reader()->TextView->delta.y;
  ASSERT_GT(top, 0);
  message(reader(), evCommand, cmTextWindow, nullptr);
  auto* window = dynamic_cast<TDialog*>(TProgram::deskTop->current);
  ASSERT_NE(window, nullptr);
  ASSERT_NE(window, static_cast<TView*>(reader()));
  auto* view = dynamic_cast<MsgTextView*>(window->current);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->delta.y, top);
  ASSERT_EQ(view->Lines->Count(), reader()->Lines->Count());
  EXPECT_NE(view->Lines, reader()->Lines);
  EXPECT_EQ(view->Lines->Line(59), "Line number 60");
  TProgram::application->DrawView();
  EXPECT_NE(driver().Text().find("Line number " + std::to_string(top + 1)), std::string::npos);
  // The reader closes first: the window keeps its own lines.
  TProgram::deskTop->Remove(reader());
  delete reader();
  TProgram::application->DrawView();
  TEvent esc;
  esc.what = evKeyDown;
  esc.keyDown.keyCode = kbEsc;
  view->HandleEvent(esc);
  RunPosted();
  EXPECT_EQ(dynamic_cast<TDialog*>(TProgram::deskTop->current), nullptr);
}

TEST_F(ReaderCommands, ChoosingAUserTakesTheGroupOfItsNumber) {
  SetupData& setup = GlobalSetup();
  setup.Lists.Users->FreeAll();
  setup.Lists.Users->Insert(new NumberedString("Alice", 5));
  setup.Lists.Users->Insert(new NumberedString("Bob", 7));
  setup.Lists.Users->Insert(new NumberedString("Carol", 9));
  setup.Lists.MemberGroups->Insert(new MemberGroup("Seven", "Bob B", "b.tpl", "bob.out", "", "", "", 7));
  setup.Lists.MemberGroups->Insert(new MemberGroup("Seven too", "Bob C", "c.tpl", "c.out", "", "", "", 7));
  AreaItem& a = MakeArea(kBaseJam, 1);
  OpenArea(&a);
  ASSERT_NE(reader(), nullptr);
  AreaContext& ctx = reader()->Context;
  ctx.Profile->OutputFile = "kept.out";
  driver().PushKey(kbDown);
  driver().PushKey(kbEnter);
  message(reader(), evCommand, cmChooseUser, nullptr);
  EXPECT_EQ(ctx.Profile->UserName, "Bob C");  // the last group of number 7
  EXPECT_EQ(ctx.Profile->Template, "c.tpl");
  EXPECT_EQ(ctx.Profile->OutputFile, "kept.out");
  // Carol's number has no group: the first group.
  ApplyChosenUser(ctx, 2);
  EXPECT_EQ(ctx.Profile->UserName, ItemAt<MemberGroup>(*setup.Lists.MemberGroups, 0).UserName);
  EXPECT_EQ(ctx.Profile->OutputFile, "kept.out");
  // Cancel changes nothing.
  driver().PushKey(kbEsc);
  message(reader(), evCommand, cmChooseUser, nullptr);
  EXPECT_EQ(ctx.Profile->OutputFile, "kept.out");
  EXPECT_EQ(ctx.Profile->UserName, ItemAt<MemberGroup>(*setup.Lists.MemberGroups, 0).UserName);
}

TEST_F(ReaderCommands, TextPositionGoesIntoTheClock) {
  struct Case {
    int32_t top, lines;
    const char* text;
  };
  for (const Case& c : std::vector<Case>{{0, 5, "   0/5   "}, {12, 345, "  12/345 "},
                                         {1234, 56789, "1234/56789"}})
    EXPECT_EQ(TextPosText(c.top, c.lines), c.text) << c.top;
  AreaItem& a = MakeArea(kBaseJam, 1);
  OpenArea(&a);
  ASSERT_NE(reader(), nullptr);
  ASSERT_NE(home.app->Clock(), nullptr);
  message(reader(), evCommand, cmShowTextPos, nullptr);
  EXPECT_EQ(home.app->Clock()->text, TextPosText(0, reader()->Lines->Count()));
}

}  // namespace
}  // namespace velmora
