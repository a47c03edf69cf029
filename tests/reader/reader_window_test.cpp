// The reader window on real bases: moves keep UnreadCount equal to the messages after the
// shown one and the lastread pointer on it (JAM's .jlr decoded from its published
// layout), marked deletes after another program removed one, closing under the sanitizer.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "reader/reader_testutil.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using testing::MoveStep;
using testing::ReaderTest;
using testing::RunMoves;

TEST_F(ReaderTest, MovesOnJamKeepCountersAndLastRead) {
  AreaItem& a = MakeArea(kBaseJam, 10);
  OpenArea(&a);
  // A fatal check is needed here, since the steps below dereference the reader.
  ASSERT_NE(reader(), nullptr);
  ExpectConsistent(a, "open");
  std::vector<MoveStep> steps;
  // Each step pairs a key with the message number expected after it; the area opens on message 1,
  // so the first step to the right must show 2.
  for (int i = 2; i <= 10; ++i) steps.push_back({kbRight, i});
  steps.push_back({kbLeft, 9});
  steps.push_back({kbCtrlHome, 1});
  // A step left from the first message must stay there.
  steps.push_back({kbLeft, 1});
  steps.push_back({kbCtrlEnd, 10});
  RunMoves(*this, a, steps);
  EXPECT_EQ(a.UnreadCount, 0);
}

// In this base the message number is the file number, so moves must jump over the holes and never
// show a position in the list.
TEST_F(ReaderTest, MovesOnAMsgDirectoryWithGaps) {
  AreaItem& a = MakeArea(kBaseMsgDir, 8);
  fs::remove(a.Path + "/3.msg");
  fs::remove(a.Path + "/6.msg");
  OpenArea(&a);
  ASSERT_NE(reader(), nullptr);
  ExpectConsistent(a, "open");
  // The directory holds 2, 4, 5, 7, 8, 9 (the writer starts at 2.msg).
  RunMoves(*this, a, {{kbCtrlHome, 2}, {kbRight, 4}, {kbRight, 5}, {kbRight, 7}, {kbLeft, 5}});
  // This run goes on from message 5, where the one before it stopped.
  RunMoves(*this, a, {{kbRight, 7}, {kbRight, 8}, {kbRight, 9}, {kbLeft, 8}, {kbCtrlEnd, 9}, {kbCtrlHome, 2}});
}

TEST_F(ReaderTest, MarkedDeleteSkipsANumberAnotherProgramRemoved) {
  AreaItem& a = MakeArea(kBaseJam, 8);
  OpenArea(&a);
  ASSERT_NE(reader(), nullptr);
  Key(kbCtrlHome);
  for (int n : {2, 4, 6}) {
    while (reader()->Base->GetMsgNum() < n) Key(kbRight);
    Key(' ');
    // The shown header must carry the mark at once, without the message being read again.
    EXPECT_EQ(reader()->Context.Header.Marked, 1);
  }
  // Message 3 is unmarked, so the marked delete should leave the reader where it stands.
  Key(kbCtrlHome);
  Key(kbRight);
  Key(kbRight);  // on 3
  {
    // A second handle on the same base plays the other program. It is closed before the reader
    // deletes, while the reader's mark list still names 4.
    std::unique_ptr<MsgBase> other;
    ASSERT_TRUE(OpenMsgBase(testing::AreaBaseSpecForTest(a), other));
    other->SeekMsg(4);
    other->ReadHeader(false);
    // Checked before the delete, because a seek that landed elsewhere would remove the wrong
    // message.
    ASSERT_EQ(other->GetMsgNum(), 4);
    (void)other->DeleteMsg();
    CloseMsgBase(other);
  }
  reader()->DeleteMarked();
  // Only 2, 4 and 6 may be gone. Handling the missing 4 by deleting a neighbour would lose 3 or 5
  // here.
  EXPECT_EQ(Numbers(a), (std::vector<int32_t>{1, 3, 5, 7, 8}));
  // The mark for the vanished 4 has to go as well, or it would stay in the list with no message
  // behind it.
  EXPECT_EQ(a.MarkedMsgs.Count(), 0);
  EXPECT_EQ(reader()->Base->GetMsgNum(), 3);
  ExpectConsistent(a, "after the marked delete");
  reader()->DeleteCurrent(false);
  EXPECT_EQ(Numbers(a), (std::vector<int32_t>{1, 5, 7, 8}));
  // Deleting the shown message moves on to the next one left, 5 after 3.
  EXPECT_EQ(reader()->Base->GetMsgNum(), 5);
  ExpectConsistent(a, "after deleting the shown one");
  Key(kbCtrlEnd);
  reader()->DeleteCurrent(false);
  // Message 8 was the last, so there is no next one and the reader falls back to 7.
  EXPECT_EQ(reader()->Base->GetMsgNum(), 7);
  ExpectConsistent(a, "after deleting the last one");
}

TEST_F(ReaderTest, EmphasisModesRedrawWithoutEatingTheText) {
  AreaItem& a = MakeArea(kBaseJam, 0);
  testing::PutMessage(a, "Emphasis", {"\x01PID: Test 1", "A *bold* word and _under_ line"});
  GlobalSetup().Record.KludgeViewMode = 0;
  OpenArea(&a);
  ASSERT_NE(reader(), nullptr);
  // The last stored line is kept to show later that hiding the markers happens in drawing and not
  // in the stored text.
  const std::string before = reader()->Lines->Line(reader()->Lines->Count() - 1);
  TProgram::application->DrawView();
  const std::string first = home.driver->Text();
  // A second draw of the same state must give the same screen; markers removed from the stored
  // line by the first draw would lose the emphasis in the second.
  TProgram::application->DrawView();
  EXPECT_EQ(home.driver->Text(), first);
  EXPECT_NE(first.find("A bold word and under line"), std::string::npos) << first;
  Key(kbCtrlBack);  // a terminal's Ctrl+H
  TProgram::application->DrawView();
  EXPECT_NE(home.driver->Text().find("A *bold* word and _under_ line"), std::string::npos);
  EXPECT_EQ(reader()->Lines->Line(reader()->Lines->Count() - 1), before);
  GlobalSetup().Record.KludgeViewMode = 0;
}

// Without ViewerOptions 01h the area opens again on the message shown last; with it (the
// default) on the one after it.
TEST_F(ReaderTest, EscClosesAndReopeningShowsTheSameMessage) {
  for (uint32_t options : {0u, kMsgOptionsReturnToList, kViewerStartAfterLastRead}) {
    // The third value belongs to ViewerOptions, not MsgOptions, so that round sets MsgOptions to 0
    // and puts the bit in the other word.
    const bool after = options == kViewerStartAfterLastRead;
    GlobalSetup().Interface.MsgOptions = after ? 0 : options;
    // The bit is cleared in each round first, because it is on by default and the settings are
    // shared between rounds.
    GlobalSetup().Record.ViewerOptions &= ~kViewerStartAfterLastRead;
    if (after) GlobalSetup().Record.ViewerOptions |= kViewerStartAfterLastRead;
    AreaItem& a = MakeArea(kBaseJam, 5);
    OpenArea(&a);
    ASSERT_NE(reader(), nullptr);
    Key(kbCtrlHome);
    Key(kbRight);
    Key(kbRight);
    // Home and two steps right make this 3, so the area reopens on 3, or on 4 in the last round.
    const int32_t shown = reader()->Base->GetMsgNum();
    Key(kbEsc);
    TEvent e;
    // One turn of the event loop is run by hand after the key, before the reader is expected to be
    // gone.
    home.app->GetEvent(e);
    home.app->HandleEvent(e);
    EXPECT_EQ(reader(), nullptr);
    if (!after && options == kMsgOptionsReturnToList) {
      // The reader goes back to the message list, which keeps the area open.
      AreaContext* ctx = nullptr;
      ASSERT_TRUE(FindAreaContext("TEST.AREA", ctx));
      ASSERT_NE(ctx->MsgListWin, nullptr);
      // The list window is taken off the desktop before it is deleted; once it is gone, nothing
      // should hold the area open.
      TProgram::deskTop->Remove(ctx->MsgListWin);
      delete ctx->MsgListWin;
    }
    EXPECT_FALSE(IsAreaOpen("TEST.AREA"));
    OpenArea(&a);
    ASSERT_NE(reader(), nullptr);
    EXPECT_EQ(reader()->Base->GetMsgNum(), shown + (after ? 1 : 0));
    ExpectConsistent(a, after ? "after the lastread one" : "the lastread one");
    // The reader is closed directly this time, without Esc, and its destruction alone must release
    // the area.
    TProgram::deskTop->Remove(reader());
    delete reader();
    EXPECT_FALSE(IsAreaOpen("TEST.AREA"));
    // The area and its files go before the next round, which makes an area with the same tag in
    // the same home.
    GlobalSetup().Areas.Remove(&a);
    fs::remove_all(home / "echo");
  }
  GlobalSetup().Interface.MsgOptions = 0;
}

}  // namespace
}  // namespace velmora
