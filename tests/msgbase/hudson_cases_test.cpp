// Byte-level cases of the Hudson format, each on a base built from the published layout
// and checked in the bytes of the files: the text limit, the deleted mark, lastread.bbs,
// inconsistent files, the date text, the export list, deleting twice, the empty text and
// the read mark.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "msgbase/hudson/hudson_base.h"
#include "msgbase/hudson/hudson_errors.h"
#include "msgbase/hudson_compose_testutil.h"
#include "msgbase/hudson_testutil.h"
#include "platform/temp_dir_testutil.h"

namespace velmora {
namespace {

using testing::HandHudsonBase;
using testing::TempDir;
using testing::WordAt;

struct Case {
  const char* name;
  std::function<void(const TempDir&)> run;
};

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"NumBlocks 193 reads 192 blocks", [](const TempDir& dir) {
         HandHudsonBase hand;
         hand.Add({.text = std::string(193 * 255, 'x'), .num_blocks = 193});
         hand.WriteTo(dir.path());
         auto b = testing::OpenHudsonBoard(dir, 1);
         b->SeekMsg(1);
         b->ReadHeader(true);
         b->ReadText();
         size_t n = 0;
         while (b->GetChar() != 0 || !b->EndOfText()) ++n;
         EXPECT_EQ(n, 192u * 255u);
       }},
      {"a 0FFFFh index record is passed by every seek", [](const TempDir& dir) {
         HandHudsonBase hand;
         for (int i = 0; i < 3; ++i) hand.Add({});
         StoreLE16(&hand.idx[3], 0xFFFF);  // record of message 2; its header stays live
         hand.WriteTo(dir.path());
         auto b = testing::OpenHudsonBoard(dir, 1);
         b->SeekMsg(2);
         EXPECT_EQ(b->GetMsgNum(), 3);
         b->SeekPrev();
         EXPECT_EQ(b->GetMsgNum(), 1);
         b->SeekNext();
         EXPECT_EQ(b->GetMsgNum(), 3);
         EXPECT_EQ(b->GetMsgCount(false), 2);
         auto other = testing::OpenHudsonBoard(dir, 200);  // nor does any other board
         EXPECT_EQ(other->GetMsgCount(false), 0);
       }},
      {"lastread.bbs of 400 bytes: user 1 reads 0, writing user 1 makes 800",
       [](const TempDir& dir) {
         HandHudsonBase hand;
         hand.WriteTo(dir.path());
         std::vector<uint8_t> lastread(400, 0);
         StoreLE16(&lastread[2 * (3 - 1)], 17);  // user 0, board 3
         HandHudsonBase::PutBytes(dir / "lastread.bbs", lastread);
         auto b = testing::OpenHudsonBoard(dir, 3);
         EXPECT_EQ(b->ReadLastRead(0), 17);
         EXPECT_EQ(b->ReadLastRead(1), 0);
         b->WriteLastRead(33, 1);
         EXPECT_EQ(b->last_error(), 0);
         const auto after = testing::BaseFile(dir, "lastread.bbs");
         ASSERT_EQ(after.size(), 800u);
         EXPECT_EQ(WordAt(after, 400 + 2 * (3 - 1)), 33);
         EXPECT_EQ(std::count(after.begin() + 400, after.end(), 0), 399);  // all but 21h
         EXPECT_EQ(WordAt(after, 4), 17);
         EXPECT_EQ(b->ReadLastRead(1), 33);
       }},
      {"one msgidx.bbs record more than msghdr.bbs gives 5000", [](const TempDir& dir) {
         HandHudsonBase hand;
         hand.Add({});
         hand.idx.insert(hand.idx.end(), {2, 0, 1});
         hand.WriteTo(dir.path());
         HudsonBase b;
         b.SetPath(testing::HudsonPath(1, dir.path()));
         EXPECT_EQ(b.Open(), kMsgBasePartial);
       }},
      {"SetDate(\"1-2-99\") stores \"00--2-99\"", [](const TempDir& dir) {
         HandHudsonBase().WriteTo(dir.path());
         auto b = testing::OpenHudsonBoard(dir, 1);
         testing::ComposeHudsonMsg(*b, "All", "S", "t\r");
         b->SetDate("1-2-99");
         b->SetTime("9:5");
         ASSERT_EQ(b->SaveNewMsg(), 0);
         const auto h = testing::RawHeaderAt(testing::BaseFile(dir, "msghdr.bbs"), 0);
         EXPECT_EQ(h.date, "00--2-99");
         EXPECT_EQ(h.time, "00::5");  // "009:5" with its third character made ':'
       }},
      {"a netmail with export pending in board 5 lists its header record", [](const TempDir& dir) {
         HandHudsonBase hand;
         for (int i = 0; i < 3; ++i) hand.Add({.board = 1});
         hand.WriteTo(dir.path());
         HandHudsonBase::PutBytes(dir / "netmail.bbs", {9, 0});
         auto b = testing::OpenHudsonBoard(dir, 5);
         testing::ComposeHudsonMsg(*b, "Sysop", "S", "t\r", AreaKind::kNet);
         b->SetExportPending(true);
         ASSERT_EQ(b->SaveNewMsg(), 0);
         EXPECT_EQ(b->GetMsgNum(), 4);
         // Header record 3 after the entry that was there.
         EXPECT_EQ(testing::BaseFile(dir, "netmail.bbs"), (std::vector<uint8_t>{9, 0, 3, 0}));
         EXPECT_FALSE(FileExists(dir / "echomail.bbs"));
         const auto h = testing::RawHeaderAt(testing::BaseFile(dir, "msghdr.bbs"), 3);
         EXPECT_EQ(h.msg_attr & 0x06, 0x06);  // netmail, unmoved outgoing
       }},
      {"deleting twice changes the counters once", [](const TempDir& dir) {
         HandHudsonBase hand;
         hand.Add({.board = 2});
         hand.Add({.board = 2});
         hand.WriteTo(dir.path());
         auto b = testing::OpenHudsonBoard(dir, 2);
         auto other = testing::OpenHudsonBoard(dir, 2);
         b->SeekMsg(1);
         other->SeekMsg(1);
         b->DeleteMsg();
         EXPECT_EQ(b->last_error(), 0);
         b->DeleteMsg();
         other->DeleteMsg();  // another program still standing on it
         const auto info = testing::BaseFile(dir, "msginfo.bbs");
         EXPECT_EQ(WordAt(info, 4), 1);
         EXPECT_EQ(WordAt(info, 6 + 2), 1);
         EXPECT_EQ(testing::CheckHudsonBase(dir.path()), std::vector<std::string>{});
       }},
      {"an empty text is one block of length 0", [](const TempDir& dir) {
         HandHudsonBase().WriteTo(dir.path());
         auto b = testing::OpenHudsonBoard(dir, 1);
         testing::ComposeHudsonMsg(*b, "All", "S", "");
         ASSERT_EQ(b->SaveNewMsg(), 0);
         const auto txt = testing::BaseFile(dir, "msgtxt.bbs");
         ASSERT_EQ(txt.size(), 256u);
         EXPECT_EQ(txt[0], 0);
         const auto h = testing::RawHeaderAt(testing::BaseFile(dir, "msghdr.bbs"), 0);
         EXPECT_EQ(h.start, 0);
         EXPECT_EQ(h.blocks, 1);
       }},
      {"TimesRead 2 reads as read, and MarkRead keeps it", [](const TempDir& dir) {
         HandHudsonBase hand;
         hand.Add({.times_read = 2});
         hand.Add({.times_read = 0});
         hand.WriteTo(dir.path());
         auto b = testing::OpenHudsonBoard(dir, 1);
         b->SeekMsg(1);
         b->ReadHeader(true);
         EXPECT_TRUE(b->IsRead());
         b->MarkRead(true);
         b->SeekMsg(2);
         b->ReadHeader(true);
         EXPECT_FALSE(b->IsRead());
         b->MarkRead(true);
         const auto hdr = testing::BaseFile(dir, "msghdr.bbs");
         EXPECT_EQ(testing::RawHeaderAt(hdr, 0).times_read, 2);
         EXPECT_EQ(testing::RawHeaderAt(hdr, 1).times_read, 1);
       }},
  };
  return cases;
}

TEST(HudsonCases, ByteLevelCasesOfThePublishedLayout) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    c.run(dir);
  }
}

}  // namespace
}  // namespace velmora
