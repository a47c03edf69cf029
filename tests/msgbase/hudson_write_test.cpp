// Writing Hudson bases: the bytes of a saved message, the kind bits and export lists,
// the point kludges, the text and 16-bit limits, header write-back that takes only what
// changed and only onto the message read, rewrite, delete, the other boards left byte
// for byte, and a failed write at every step leaving the base as it was.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "msgbase/hudson/hudson_base.h"
#include "msgbase/hudson/hudson_errors.h"
#include "msgbase/hudson_compose_testutil.h"
#include "msgbase/hudson_testutil.h"
#include "platform/fault_io.h"
#include "platform/temp_dir_testutil.h"

namespace velmora {
namespace {

using testing::HandHudsonBase;
using testing::RawHeaderAt;
using testing::TempDir;
using testing::WordAt;

std::vector<std::string> Clean() { return {}; }

TEST(HudsonWrite, SavedMessageHasThePublishedBytes) {
  TempDir dir;
  HandHudsonBase hand;
  hand.Add({.board = 1});
  hand.WriteTo(dir.path());
  auto b = testing::OpenHudsonBoard(dir, 3);
  testing::ComposeHudsonMsg(*b, "All", "Hi", "Line one\rLine two");
  b->SetReplyTo(1);
  b->SetPrivate(true);
  b->SetCrash(true);
  ASSERT_EQ(b->SaveNewMsg(), 0);
  EXPECT_EQ(b->GetHighMsgNum(), 2);

  ByteWriter h;
  h.U16(2);        // MsgNum
  h.U16(1);        // PrevReply
  h.U16(0);        // NextReply
  h.U16(0);        // TimesRead
  h.U16(1);        // StartBlock: after the one block of message 1
  h.U16(1);        // NumBlocks
  h.U16(5020);     // DestNet
  h.U16(2);        // DestNode
  h.U16(5020);     // OrigNet
  h.U16(1);        // OrigNode
  h.U8(2);         // DestZone
  h.U8(2);         // OrigZone
  h.U16(0);        // Cost
  h.U8(0x08);      // MsgAttr: private (echomail: no netmail bits)
  h.U8(0x08);      // NetAttr: crash
  h.U8(3);         // Board
  testing::PutPascal(h, "18:05", 5);
  testing::PutPascal(h, "03-07-24", 8);
  h.U8(3);         // WhoTo: filled with blanks before the name went in
  h.Bytes(std::string_view("All"));
  h.Bytes(std::string(32, ' '));
  testing::PutPascal(h, "Ivan Petrov", 35);
  testing::PutPascal(h, "Hi", 72);
  ASSERT_EQ(h.size(), 187u);
  const auto hdr = testing::BaseFile(dir, "msghdr.bbs");
  ASSERT_EQ(hdr.size(), 2u * 187u);
  EXPECT_EQ(std::vector<uint8_t>(hdr.begin() + 187, hdr.end()), h.bytes());
  const auto toidx = testing::BaseFile(dir, "msgtoidx.bbs");
  EXPECT_EQ(std::vector<uint8_t>(toidx.begin() + 36, toidx.end()),
            std::vector<uint8_t>(h.bytes().begin() + 42, h.bytes().begin() + 78));
  const auto idx = testing::BaseFile(dir, "msgidx.bbs");
  EXPECT_EQ(std::vector<uint8_t>(idx.begin() + 3, idx.end()), (std::vector<uint8_t>{2, 0, 3}));
  const auto txt = testing::BaseFile(dir, "msgtxt.bbs");
  ASSERT_EQ(txt.size(), 512u);
  EXPECT_EQ(testing::PascalAt(txt, 256), "Line one\rLine two\r");  // the closing CR added
  const auto info = testing::BaseFile(dir, "msginfo.bbs");
  EXPECT_EQ(WordAt(info, 0), 1);
  EXPECT_EQ(WordAt(info, 2), 2);
  EXPECT_EQ(WordAt(info, 4), 2);
  EXPECT_EQ(WordAt(info, 6), 1);
  EXPECT_EQ(WordAt(info, 6 + 2 * 2), 1);
  EXPECT_EQ(testing::CheckHudsonBase(dir.path()), Clean());
}

// MsgAttr as published: 02h unmoved outgoing netmail, 04h netmail, 20h unsent (unmoved
// outgoing echomail), 40h local. A netmail written here (local, not sent) waits for the
// tosser even with the export flag off, which is how every writer saves netmail; the
// others follow the flag alone.
TEST(HudsonWrite, KindBitsAndExportLists) {
  struct Case {
    AreaKind kind;
    bool pending, local, sent;
    uint8_t msg_attr;      // the whole byte
    const char* list;      // the list that gets the record, or none
  };
  const Case cases[] = {
      {AreaKind::kLocal, true, false, true, 0x00, nullptr},
      {AreaKind::kLocal, false, true, false, 0x60, nullptr},
      {AreaKind::kEcho, false, false, true, 0x00, nullptr},
      {AreaKind::kEcho, false, true, false, 0x60, nullptr},
      {AreaKind::kEcho, true, false, true, 0x00, "echomail.bbs"},
      {AreaKind::kEcho, true, true, false, 0x60, "echomail.bbs"},
      {AreaKind::kNet, false, false, true, 0x04, nullptr},
      {AreaKind::kNet, false, false, false, 0x24, nullptr},  // not written here
      {AreaKind::kNet, false, true, true, 0x44, nullptr},    // marked sent
      {AreaKind::kNet, false, true, false, 0x66, "netmail.bbs"},
      {AreaKind::kNet, true, false, true, 0x06, "netmail.bbs"},
      {AreaKind::kNet, true, true, false, 0x66, "netmail.bbs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "kind " << static_cast<int>(c.kind) << " pending "
                                      << c.pending << " local " << c.local << " sent " << c.sent);
    TempDir dir;
    HandHudsonBase hand;
    hand.Add({.board = 9});
    hand.WriteTo(dir.path());
    auto b = testing::OpenHudsonBoard(dir, 4);
    testing::ComposeHudsonMsg(*b, "All", "S", "t\r", c.kind);
    b->SetLocal(c.local);
    b->SetSent(c.sent);
    b->SetExportPending(c.pending);
    EXPECT_EQ(b->IsExportPending(), c.pending);
    ASSERT_EQ(b->SaveNewMsg(), 0);
    EXPECT_EQ(RawHeaderAt(testing::BaseFile(dir, "msghdr.bbs"), 1).msg_attr, c.msg_attr);
    for (const char* list : {"echomail.bbs", "netmail.bbs"}) {
      const bool listed = c.list && std::string(c.list) == list;
      EXPECT_EQ(FileExists(dir / list), listed) << list;
      if (listed) {
        EXPECT_EQ(testing::BaseFile(dir, list), (std::vector<uint8_t>{1, 0})) << list;
      }
    }
  }
}

// netmail.bbs names the header record (from 0, a little-endian word), not the message
// number: 300 records of other boards, two of them deleted, put the new netmail at record
// 300 (012Ch) with number 301 (012Dh).
TEST(HudsonWrite, ANetmailWrittenHereIsListedByItsHeaderRecord) {
  TempDir dir;
  HandHudsonBase hand;
  for (int i = 0; i < 300; ++i) {
    hand.Add({.board = static_cast<uint8_t>(1 + i % 3),
              .msg_attr = static_cast<uint8_t>(i == 7 || i == 250 ? 0x01 : 0x00)});
  }
  hand.WriteTo(dir.path());
  HandHudsonBase::PutBytes(dir / "netmail.bbs", {0x10, 0x00});  // the tosser's, kept
  auto b = testing::OpenHudsonBoard(dir, 4);
  testing::ComposeHudsonMsg(*b, "Sysop", "To a point", "hello\r", AreaKind::kNet);
  b->SetLocal(true);
  b->SetSent(false);
  b->SetExportPending(false);
  ASSERT_EQ(b->SaveNewMsg(), 0);
  const auto h = RawHeaderAt(testing::BaseFile(dir, "msghdr.bbs"), 300);
  EXPECT_EQ(h.num, 301);
  EXPECT_EQ(h.board, 4);
  EXPECT_EQ(h.msg_attr, 0x66);
  EXPECT_EQ(testing::BaseFile(dir, "netmail.bbs"), (std::vector<uint8_t>{0x10, 0x00, 0x2C, 0x01}));
  EXPECT_FALSE(FileExists(dir / "echomail.bbs"));
  EXPECT_EQ(testing::CheckHudsonBase(dir.path()), Clean());
}

// An edited netmail keeps waiting when the tosser has not moved it yet (the rewrite keeps
// its record, which netmail.bbs names), whatever the composer's bits; a moved one waits
// again only as a new one would. A rewrite lists nothing, and echomail gets no netmail bit.
TEST(HudsonWrite, ARewrittenNetmailKeepsWaitingForTheTosser) {
  struct Case {
    const char* name;
    AreaKind kind;
    uint8_t stored_attr;  // MsgAttr before the edit
    bool sent;            // the composer's Sent
    uint8_t msg_attr;     // MsgAttr after it
  };
  const Case cases[] = {
      {"waiting, composed unsent", AreaKind::kNet, 0x66, false, 0x66},
      {"waiting, composed as sent", AreaKind::kNet, 0x46, true, 0x46},
      {"moved, composed as sent", AreaKind::kNet, 0x44, true, 0x44},
      {"moved, composed unsent", AreaKind::kNet, 0x44, false, 0x66},
      {"echomail", AreaKind::kEcho, 0x60, false, 0x60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    HandHudsonBase hand;
    hand.Add({.board = 2});
    hand.Add({.board = 5, .msg_attr = c.stored_attr, .subject = "first"});
    hand.WriteTo(dir.path());
    HandHudsonBase::PutBytes(dir / "netmail.bbs", {1, 0});
    auto b = testing::OpenHudsonBoard(dir, 5);
    b->SeekMsg(2);
    b->ReadHeader(true);
    testing::ComposeHudsonMsg(*b, "Olga", "edited", "new text\r", c.kind);
    b->SetLocal(true);
    b->SetSent(c.sent);
    b->SetExportPending(c.kind != AreaKind::kNet);
    ASSERT_EQ(b->RewriteMsg(), 0);
    const auto h = RawHeaderAt(testing::BaseFile(dir, "msghdr.bbs"), 1);
    EXPECT_EQ(h.subject, "edited");
    EXPECT_EQ(h.msg_attr, c.msg_attr);
    EXPECT_EQ(testing::BaseFile(dir, "netmail.bbs"), (std::vector<uint8_t>{1, 0}));
    EXPECT_FALSE(FileExists(dir / "echomail.bbs"));
    EXPECT_EQ(testing::CheckHudsonBase(dir.path()), Clean());
  }
}

TEST(HudsonWrite, PointsOfANetmailGoIntoKludgeLines) {
  TempDir dir;
  HandHudsonBase().WriteTo(dir.path());
  auto b = testing::OpenHudsonBoard(dir, 1);
  b->NewMsg();
  b->SetAreaKind(AreaKind::kNet);
  b->SetOrig(FidoAddr{2, 5020, 1, 5});
  b->SetDest(FidoAddr{2, 5030, 9, 7});
  b->PutLine("Hello");
  ASSERT_EQ(b->SaveNewMsg(), 0);
  b->NewMsg();
  b->SetAreaKind(AreaKind::kEcho);
  b->SetOrig(FidoAddr{2, 5020, 1, 5});
  b->PutLine("Echo");
  ASSERT_EQ(b->SaveNewMsg(), 0);
  const auto txt = testing::BaseFile(dir, "msgtxt.bbs");
  EXPECT_EQ(testing::PascalAt(txt, 0), "\x01" "FMPT 5\r\x01TOPT 7\rHello\r");
  EXPECT_EQ(testing::PascalAt(txt, 256), "Echo\r");
  auto r = testing::OpenHudsonBoard(dir, 1);
  r->SeekMsg(1);
  r->ReadHeader(true);
  FidoAddr orig, dest;
  r->GetOrig(orig);
  r->GetDest(dest);
  EXPECT_EQ(orig, (FidoAddr{2, 5020, 1, 5}));
  EXPECT_EQ(dest, (FidoAddr{2, 5030, 9, 7}));
}

// A text longer than 192 blocks is refused whole, never cut: a save writes nothing, a
// rewrite leaves the old message.
TEST(HudsonWrite, TextLongerThan192BlocksIsRefusedNotCut) {
  TempDir dir;
  HandHudsonBase hand;
  hand.Add({.subject = "old", .text = "old text\r"});
  hand.WriteTo(dir.path());
  auto b = testing::OpenHudsonBoard(dir, 1);
  testing::ComposeHudsonMsg(*b, "All", "long", std::string(48961, 'x'));
  EXPECT_EQ(b->SaveNewMsg(), kHudsonTextTooLong);
  b->SeekMsg(1);
  b->ReadHeader(true);
  testing::ComposeHudsonMsg(*b, "All", "long", std::string(48961, 'x'));
  b->RewriteMsg();
  EXPECT_EQ(b->last_error(), kHudsonTextTooLong);
  const HandHudsonBase after = HandHudsonBase::ReadFrom(dir.path());
  EXPECT_EQ(testing::DifferingFile(after, hand), "");
  // 48960 characters fit exactly; the closing CR then finds no room and is left out.
  testing::ComposeHudsonMsg(*b, "All", "full", std::string(48960, 'y'));
  ASSERT_EQ(b->SaveNewMsg(), 0);
  const auto h = RawHeaderAt(testing::BaseFile(dir, "msghdr.bbs"), 1);
  EXPECT_EQ(h.blocks, 192);
  EXPECT_EQ(testing::RawTextOf(testing::BaseFile(dir, "msgtxt.bbs"), h), std::string(48960, 'y'));
}

TEST(HudsonWrite, SixteenBitLimitsAreNeverPassed) {
  TempDir dir;
  HandHudsonBase hand;
  hand.Add({.num = 65534, .board = 1});
  StoreLE16(&hand.info[4], 65535);  // TotalMsgs at its top
  hand.WriteTo(dir.path());
  auto b = testing::OpenHudsonBoard(dir, 1);
  // 65535 is the deleted mark: no save may give it.
  EXPECT_EQ(testing::SaveHudsonMsg(*b, "All", "S", "t\r"), kHudsonNumbersFull);
  EXPECT_EQ(HandHudsonBase::ReadFrom(dir.path()).hdr, hand.hdr);
  StoreLE16(&hand.info[2], 100);
  StoreLE16(&hand.info[6], 0);  // TotalOnBoard[1] says 0 beside a live message
  hand.WriteTo(dir.path());
  ASSERT_EQ(testing::SaveHudsonMsg(*b, "All", "S", "t\r"), 0);
  EXPECT_EQ(WordAt(testing::BaseFile(dir, "msginfo.bbs"), 4), 65535);  // not wrapped to 0
  b->SeekMsg(101);
  b->DeleteMsg();
  b->SeekMsg(65534);
  b->DeleteMsg();
  EXPECT_EQ(b->last_error(), 0);
  EXPECT_EQ(WordAt(testing::BaseFile(dir, "msginfo.bbs"), 6), 0);  // not wrapped to 65535
}

// More than 65535 header records: positions are 32-bit, walks end, and a record number
// that the 16-bit export list cannot hold is refused.
TEST(HudsonWrite, MoreThan65535RecordsWalkAndRefuseAnUnlistableRecord) {
  TempDir dir;
  HandHudsonBase hand;
  hand.WriteTo(dir.path());
  constexpr int64_t kRecords = 70000;  // zero records: board 0, no message of any board
  ASSERT_EQ(::truncate((dir / "msgidx.bbs").c_str(), kRecords * 3), 0);
  ASSERT_EQ(::truncate((dir / "msghdr.bbs").c_str(), kRecords * 187), 0);
  ASSERT_EQ(::truncate((dir / "msgtoidx.bbs").c_str(), kRecords * 36), 0);
  auto b = testing::OpenHudsonBoard(dir, 6);
  ASSERT_EQ(testing::SaveHudsonMsg(*b, "All", "first", "t\r"), 0);
  ASSERT_EQ(testing::SaveHudsonMsg(*b, "All", "second", "t\r"), 0);
  testing::ComposeHudsonMsg(*b, "All", "listed", "t\r", AreaKind::kEcho);
  b->SetExportPending(true);
  EXPECT_EQ(b->SaveNewMsg(), kHudsonRecordTooFar);
  EXPECT_FALSE(FileExists(dir / "echomail.bbs"));
  auto r = testing::OpenHudsonBoard(dir, 6);
  std::vector<int32_t> walk;
  for (r->SeekMsg(1); r->MsgFound() && walk.size() < 10; r->SeekNext()) {
    walk.push_back(r->GetMsgNum());
    r->ReadHeader(true);
    EXPECT_EQ(r->GetPosition(), kRecords + static_cast<int32_t>(walk.size()) - 1);
  }
  EXPECT_EQ(walk, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(testing::CheckHudsonBase(dir.path()), Clean());
}

// A header is written back with only the fields changed since it was read: what another
// program changed meanwhile (an answer linked, an attribute) stays.
TEST(HudsonWrite, WriteHeaderTakesOnlyTheFieldsChangedHere) {
  TempDir dir;
  HandHudsonBase hand;
  hand.Add({.board = 2, .net_attr = 0x01});
  hand.WriteTo(dir.path());
  auto b = testing::OpenHudsonBoard(dir, 2);
  b->SeekMsg(1);
  b->ReadHeader(true);
  hand.hdr[4] = 77;     // NextReply linked by another program
  hand.hdr[24] |= 0x08; // and marked private
  hand.WriteTo(dir.path());
  b->SetKillSent(false);
  b->MarkRead(true);
  EXPECT_EQ(b->last_error(), 0);
  const auto h = RawHeaderAt(testing::BaseFile(dir, "msghdr.bbs"), 0);
  EXPECT_EQ(h.times_read, 1);
  EXPECT_EQ(h.next_reply, 77);
  EXPECT_EQ(h.msg_attr & 0x08, 0x08);
  EXPECT_EQ(h.net_attr, 0);
  b->SetReceived(true);
  b->WriteHeader();
  EXPECT_EQ(testing::PascalAt(testing::BaseFile(dir, "msgtoidx.bbs"), 0), "* Received *");
  EXPECT_EQ(testing::CheckHudsonBase(dir.path()), Clean());
}

// A packer moved the records after the header was read: nothing is written onto the
// record, which now holds another message.
TEST(HudsonWrite, AMovedRecordIsNeverWrittenOver) {
  TempDir dir;
  HandHudsonBase hand;
  hand.Add({.board = 2, .subject = "one"});
  hand.Add({.board = 2, .subject = "two"});
  hand.WriteTo(dir.path());
  auto b = testing::OpenHudsonBoard(dir, 2);
  b->SeekMsg(1);
  b->ReadHeader(true);
  auto d = testing::OpenHudsonBoard(dir, 2);
  d->SeekMsg(1);
  HandHudsonBase packed;  // message 1 gone, message 2 now in record 0
  packed.Add({.num = 2, .board = 2, .subject = "two"});
  packed.WriteTo(dir.path());
  b->MarkRead(true);
  EXPECT_EQ(b->last_error(), kHudsonMsgMoved);
  testing::ComposeHudsonMsg(*b, "All", "edited", "new\r");
  b->RewriteMsg();
  EXPECT_EQ(b->last_error(), kHudsonMsgMoved);
  d->DeleteMsg();
  EXPECT_EQ(d->last_error(), kHudsonMsgMoved);
  const HandHudsonBase now = HandHudsonBase::ReadFrom(dir.path());
  EXPECT_EQ(testing::DifferingFile(now, packed), "");
}

TEST(HudsonWrite, RewriteKeepsNumberCountersAndAnswerLink) {
  TempDir dir;
  HandHudsonBase hand;
  hand.Add({.board = 5, .next_reply = 2, .subject = "first", .text = "old\r"});
  hand.Add({.board = 5, .prev_reply = 1, .subject = "answer"});
  hand.WriteTo(dir.path());
  auto b = testing::OpenHudsonBoard(dir, 5);
  b->SeekMsg(1);
  b->ReadHeader(true);
  testing::ComposeHudsonMsg(*b, "Olga", "edited", "new text\r");
  b->RewriteMsg();
  ASSERT_EQ(b->last_error(), 0);
  const auto hdr = testing::BaseFile(dir, "msghdr.bbs");
  ASSERT_EQ(hdr.size(), 2u * 187u);
  const auto h = RawHeaderAt(hdr, 0);
  EXPECT_EQ(h.num, 1);
  EXPECT_EQ(h.subject, "edited");
  EXPECT_EQ(h.next_reply, 2);
  EXPECT_EQ(h.start, 2);  // appended after the old blocks, which stay
  EXPECT_EQ(testing::RawTextOf(testing::BaseFile(dir, "msgtxt.bbs"), h), "new text\r");
  EXPECT_EQ(testing::PascalAt(testing::BaseFile(dir, "msgtoidx.bbs"), 0), "Olga");
  EXPECT_EQ(testing::BaseFile(dir, "msginfo.bbs"), hand.info);
  EXPECT_EQ(testing::CheckHudsonBase(dir.path()), Clean());
}

// Saves, a rewrite and deletes in board 2 leave every byte of boards 1 and 3 as it was.
TEST(HudsonWrite, UpdatesOfOneBoardLeaveTheOthersByteForByte) {
  TempDir dir;
  HandHudsonBase hand;
  for (int i = 0; i < 12; ++i) {
    hand.Add({.board = static_cast<uint8_t>(1 + i % 3), .subject = testing::Numbered("s", i),
              .text = std::string(static_cast<size_t>(100 * i), static_cast<char>('a' + i)) +
                      "\r"});
  }
  hand.WriteTo(dir.path());
  auto b = testing::OpenHudsonBoard(dir, 2);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(testing::SaveHudsonMsg(*b, "All", "new", "t\r"), 0);
  b->SeekMsg(2);
  b->DeleteMsg();
  b->SeekMsg(5);
  b->ReadHeader(true);
  testing::ComposeHudsonMsg(*b, "All", "re", std::string(600, 'r'));
  b->RewriteMsg();
  b->SeekMsg(14);
  b->DeleteMsg();
  EXPECT_EQ(b->last_error(), 0);
  const HandHudsonBase after = HandHudsonBase::ReadFrom(dir.path());
  for (size_t r = 0; r < 12; ++r) {
    const auto h = RawHeaderAt(hand.hdr, r);
    if (h.board == 2) continue;
    auto same = [](const std::vector<uint8_t>& x, const std::vector<uint8_t>& y, size_t at,
                   size_t n) {
      return std::equal(x.begin() + at, x.begin() + at + n, y.begin() + at);
    };
    EXPECT_TRUE(same(hand.hdr, after.hdr, r * 187, 187)) << r;
    EXPECT_TRUE(same(hand.idx, after.idx, r * 3, 3)) << r;
    EXPECT_TRUE(same(hand.toidx, after.toidx, r * 36, 36)) << r;
    EXPECT_TRUE(same(hand.txt, after.txt, h.start * 256u, h.blocks * 256u)) << r;
  }
  EXPECT_EQ(testing::CheckHudsonBase(dir.path()), Clean());
  for (int board : {1, 3}) {
    EXPECT_EQ(WordAt(after.info, 6 + 2 * (board - 1)), 4) << board;
  }
}

// A write that fails at any step of an update leaves every file as it was: the record
// counts never disagree (which would close every board to every program), and the
// result says that nothing was stored.
TEST(HudsonWrite, AFailedWriteAtEveryStepLeavesTheBaseAsItWas) {
  struct Update {
    const char* name;
    int writes;  // the writes the update makes when none fails
    std::function<int(HudsonBase&)> run;
  };
  const std::vector<Update> updates = {
      {"save with export", 6, [](HudsonBase& b) {
         testing::ComposeHudsonMsg(b, "Olga", "new", std::string(300, 'n'), AreaKind::kNet);
         b.SetExportPending(true);
         return b.SaveNewMsg();
       }},
      {"rewrite", 3, [](HudsonBase& b) {
         b.SeekMsg(2);
         b.ReadHeader(true);
         testing::ComposeHudsonMsg(b, "Olga", "edited", std::string(700, 'e'));
         b.RewriteMsg();
         return b.last_error();
       }},
      {"delete", 4, [](HudsonBase& b) {
         b.SeekMsg(2);
         b.DeleteMsg();
         return b.last_error();
       }},
      {"received mark", 2, [](HudsonBase& b) {
         b.SeekMsg(2);
         b.ReadHeader(true);
         b.SetReceived(true);
         b.MarkRead(true);
         return b.last_error();
       }},
  };
  for (const Update& u : updates) {
    for (int step = 1;; ++step) {
      SCOPED_TRACE(std::string(u.name) + ", write " + std::to_string(step));
      TempDir dir;
      HandHudsonBase hand;
      hand.Add({.board = 2});
      hand.Add({.board = 7});
      hand.Add({.board = 2});
      hand.WriteTo(dir.path());
      HandHudsonBase::PutBytes(dir / "netmail.bbs", {5, 0});
      auto b = testing::OpenHudsonBoard(dir, 2);
      FaultInjectingIo faulty;
      faulty.FailCalls(IoOp::kWrite, step, 1, EIO);
      int rc = 0;
      {
        ScopedFileIo use(faulty);
        rc = u.run(*b);
      }
      EXPECT_EQ(testing::CheckHudsonBase(dir.path()), Clean());
      if (faulty.Failures(IoOp::kWrite) == 0) {
        EXPECT_EQ(rc, 0);  // every write was made: the update went through
        EXPECT_EQ(step - 1, u.writes);
        break;
      }
      EXPECT_NE(rc, 0);
      const HandHudsonBase after = HandHudsonBase::ReadFrom(dir.path());
      EXPECT_EQ(testing::DifferingFile(after, hand), "");
      EXPECT_EQ(testing::BaseFile(dir, "netmail.bbs"), (std::vector<uint8_t>{5, 0}));
      // The lock was released: another updater takes it without waiting.
      HudsonBase again;
      again.SetPath(testing::HudsonPath(7, dir.path()));
      EXPECT_EQ(again.Open(), 0);
      int waits = 0;
      LockWaitHandler before = SetLockWaitHandler([&](const std::string&, std::int64_t) {
        return ++waits <= 3;  // a lock left held: give up, fail below
      });
      EXPECT_TRUE(again.Lock());
      SetLockWaitHandler(before);
      EXPECT_EQ(waits, 0);
      EXPECT_TRUE(again.Unlock());
      ASSERT_LT(step, 20);
    }
  }
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// Only releasing the lock failed: the message is stored with its counters, and the
// result says so (saving again would store it twice).
TEST(HudsonWrite, AFailedUnlockReportsTheMessageAsStored) {
  TempDir dir;
  HandHudsonBase().WriteTo(dir.path());
  auto b = testing::OpenHudsonBoard(dir, 1);
  FaultInjectingIo faulty;
  faulty.FailCalls(IoOp::kLock, 2, 1, EIO);  // call 1 takes the byte, call 2 frees it
  int rc = 0;
  {
    ScopedFileIo use(faulty);
    rc = testing::SaveHudsonMsg(*b, "All", "kept", "t\r");
  }
  EXPECT_EQ(rc, kHudsonSavedUnlockFailed);
  EXPECT_TRUE(MsgStored(rc));
  EXPECT_EQ(b->GetMsgNum(), 1);
  EXPECT_EQ(testing::CheckHudsonBase(dir.path()), Clean());
  EXPECT_EQ(RawHeaderAt(testing::BaseFile(dir, "msghdr.bbs"), 0).subject, "kept");
}

}  // namespace
}  // namespace velmora
