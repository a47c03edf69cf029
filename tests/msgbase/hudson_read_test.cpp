// Reading Hudson bases built byte by byte from the published layout: header fields and
// attribute bits, texts and lines, addresses of netmail, the walk over three boards
// interleaved in one directory, counts, the personal count and scan, and damage.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "core/textlines.h"
#include "core/xlat.h"
#include "msgbase/hudson/hudson_base.h"
#include "msgbase/hudson/hudson_errors.h"
#include "msgbase/hudson_compose_testutil.h"
#include "msgbase/hudson_testutil.h"
#include "msgbase/memory_base.h"
#include "msgbase/text_settings.h"
#include "platform/temp_dir_testutil.h"

namespace velmora {
namespace {

using testing::HandHudsonBase;
using testing::HandHudsonMsg;
using testing::TempDir;

std::vector<std::string> Lines(HudsonBase& b, int width) {
  std::vector<std::string> out;
  b.ReadText();
  for (std::string line = b.GetLine(width); !b.EndOfText(); line = b.GetLine(width)) {
    out.push_back(line);
  }
  return out;
}

TEST(HudsonRead, HeaderFieldsAndTextOfAHandBuiltBase) {
  TempDir dir;
  HandHudsonBase hand;
  hand.Add({.board = 7,
            .times_read = 0,
            .prev_reply = 11,
            .next_reply = 12,
            .dest_zone = 3, .orig_zone = 2,
            .dest_net = 100, .dest_node = 5, .orig_net = 5020, .orig_node = 9,
            .cost = 42,
            .time = "23:59",
            .date = "12-31-99",
            .to = "Olga Ivanova",
            .from = "Ivan Petrov",
            .subject = "Subject line",
            .text = "First line\rSecond line, the last without CR"});
  hand.WriteTo(dir.path());
  auto owner = testing::OpenHudsonBoard(dir, 7);
  HudsonBase& b = *owner;
  b.SeekMsg(1);
  ASSERT_TRUE(b.MsgFound());
  b.ReadHeader(true);
  EXPECT_EQ(b.last_error(), 0);
  EXPECT_EQ(b.GetMsgNum(), 1);
  EXPECT_EQ(b.GetBoard(), 7);
  EXPECT_EQ(b.GetFrom(), "Ivan Petrov");
  EXPECT_EQ(b.GetTo(), "Olga Ivanova");
  EXPECT_EQ(b.GetSubj(), "Subject line");
  EXPECT_EQ(b.GetDate(), "12-31-99");
  EXPECT_EQ(b.GetTime(), "23:59");
  EXPECT_EQ(b.GetReplyTo(), 11);
  EXPECT_EQ(b.GetReplyFirst(), 12);
  EXPECT_EQ(b.GetCost(), 42);
  FidoAddr orig, dest;
  b.GetOrig(orig);
  b.GetDest(dest);
  EXPECT_EQ(orig, (FidoAddr{2, 5020, 9, 0}));
  EXPECT_EQ(dest, (FidoAddr{3, 100, 5, 0}));
  EXPECT_FALSE(b.IsRead());
  EXPECT_EQ(b.GetHighMsgNum(), 1);
  // A text without a final CR gives its last line, and the end only at the next call.
  b.ReadText();
  EXPECT_EQ(b.GetLine(79), "First line");
  EXPECT_EQ(b.GetLine(79), "Second line, the last without CR");
  EXPECT_FALSE(b.EndOfText());
  EXPECT_EQ(b.GetLine(79), "");
  EXPECT_TRUE(b.EndOfText());
  // GetChar walks the same characters.
  b.ReadText();
  std::string chars;
  for (char c = b.GetChar(); !b.EndOfText(); c = b.GetChar()) chars += c;
  EXPECT_EQ(chars, "First line\rSecond line, the last without CR");
}

TEST(HudsonRead, AttributeBitsFollowThePublishedTable) {
  struct Case {
    const char* name;
    bool net;  // the bit is in NetAttr (else MsgAttr)
    uint8_t mask;
    bool (HudsonBase::*get)();
    bool when_set;
  };
  const std::vector<Case> cases = {
      {"deleted", false, 0x01, &HudsonBase::IsDeleted, true},
      {"private", false, 0x08, &HudsonBase::IsPrivate, true},
      {"received", false, 0x10, &HudsonBase::IsReceived, true},
      {"unsent: IsSent is its negation", false, 0x20, &HudsonBase::IsSent, false},
      {"local", false, 0x40, &HudsonBase::IsLocal, true},
      {"kill/sent", true, 0x01, &HudsonBase::IsKillSent, true},
      {"file attach", true, 0x04, &HudsonBase::IsFileAttach, true},
      {"crash", true, 0x08, &HudsonBase::IsCrash, true},
      {"receipt request", true, 0x10, &HudsonBase::IsReturnReceiptReq, true},
      {"audit request", true, 0x20, &HudsonBase::IsAuditReq, true},
      {"return receipt", true, 0x40, &HudsonBase::IsReturnReceipt, true},
      {"file request", true, 0x80, &HudsonBase::IsFileRequest, true},
  };
  TempDir dir;
  HandHudsonBase hand;
  for (const Case& c : cases) {
    // Deleted headers keep a live index record here, so that a seek finds them.
    hand.Add({.msg_attr = c.net ? uint8_t{0} : c.mask, .net_attr = c.net ? c.mask : uint8_t{0}});
  }
  // The deleted one is looked at through its header only.
  StoreLE16(&hand.idx[0], 1);
  hand.toidx[0] = 0;
  hand.WriteTo(dir.path());
  auto owner = testing::OpenHudsonBoard(dir, 1);
  HudsonBase& b = *owner;
  for (size_t i = 0; i < cases.size(); ++i) {
    b.SeekMsg(static_cast<int32_t>(i + 1));
    b.ReadHeader(true);
    EXPECT_EQ((b.*cases[i].get)(), cases[i].when_set) << cases[i].name;
    for (size_t j = 0; j < cases.size(); ++j) {
      if (j == i || cases[j].mask == 0x20) continue;
      EXPECT_FALSE((b.*cases[j].get)()) << cases[i].name << " shows " << cases[j].name;
    }
  }
}

// The points of a netmail travel in its INTL, FMPT and TOPT lines: an answer goes to the
// point (and to a zone above 255), not to the boss node of the header.
TEST(HudsonRead, NetmailAddressesTakePointsAndZonesFromTheKludges) {
  TempDir dir;
  HandHudsonBase hand;
  const std::string kludges = "\x01INTL 2:5020/999 300:123/456\r\x01" "FMPT 5\r\x01TOPT 7\rHi\r";
  hand.Add({.msg_attr = 0x04, .dest_zone = 2, .orig_zone = 300 & 0xFF,
            .dest_net = 5020, .dest_node = 999, .orig_net = 123, .orig_node = 456,
            .text = kludges});
  hand.Add({.msg_attr = 0x00, .text = kludges});  // echomail: the header alone
  hand.WriteTo(dir.path());
  auto owner = testing::OpenHudsonBoard(dir, 1);
  HudsonBase& b = *owner;
  FidoAddr orig, dest;
  b.SeekMsg(1);
  b.ReadHeader(true);
  b.GetOrig(orig);
  b.GetDest(dest);
  EXPECT_EQ(orig, (FidoAddr{300, 123, 456, 5}));
  EXPECT_EQ(dest, (FidoAddr{2, 5020, 999, 7}));
  EXPECT_EQ(Lines(b, 79), (std::vector<std::string>{"\x01INTL 2:5020/999 300:123/456",
                                                     "\x01" "FMPT 5", "\x01TOPT 7", "Hi"}));
  b.SeekMsg(2);
  b.ReadHeader(true);
  b.GetOrig(orig);
  EXPECT_EQ(orig, (FidoAddr{2, 5020, 1, 0}));
}

// Three boards interleaved: each walks its own messages both ways, passing deleted ones,
// and a seek into a gap lands on the next message of the board.
TEST(HudsonRead, ThreeInterleavedBoardsWalkBothWaysAndSeekIntoGaps) {
  TempDir dir;
  HandHudsonBase hand;
  std::vector<std::vector<int32_t>> live(4);
  for (int i = 0; i < 30; ++i) {
    const uint8_t board = static_cast<uint8_t>(1 + i % 3);
    const bool deleted = i % 7 == 3;
    const uint16_t num = hand.Add({.board = board, .msg_attr = deleted ? uint8_t{1} : uint8_t{0},
                                   .subject = testing::Numbered("m", i)});
    if (!deleted) live[board].push_back(num);
  }
  hand.WriteTo(dir.path());
  for (int board = 1; board <= 3; ++board) {
    auto owner = testing::OpenHudsonBoard(dir, board);
    HudsonBase& b = *owner;
    std::vector<int32_t> forward, backward;
    for (b.SeekMsg(1); b.MsgFound(); b.SeekNext()) forward.push_back(b.GetMsgNum());
    for (b.SeekMsg(b.GetHighMsgNum()), b.MsgFound() ? void() : b.SeekPrev(); b.MsgFound();
         b.SeekPrev()) {
      backward.push_back(b.GetMsgNum());
    }
    EXPECT_EQ(forward, live[board]) << board;
    EXPECT_EQ(std::vector<int32_t>(backward.rbegin(), backward.rend()), live[board]) << board;
    EXPECT_EQ(b.GetMsgCount(false), static_cast<int32_t>(live[board].size()));
    EXPECT_EQ(b.GetLastMsgNum(), live[board].back());
    for (int32_t n = 0; n <= 31; ++n) {
      b.SeekMsg(n);
      auto next = std::lower_bound(live[board].begin(), live[board].end(), n);
      ASSERT_EQ(b.MsgFound(), next != live[board].end()) << board << " " << n;
      if (b.MsgFound()) {
        EXPECT_EQ(b.GetMsgNum(), *next) << board << " " << n;
        b.ReadHeader(true);
        EXPECT_EQ(b.GetBoard(), board);
      }
    }
  }
}

// Another program's save (appended) and deletion (rewritten in place, same size) are
// seen at the next seek, and at the end of a walk.
TEST(HudsonRead, AnotherProgramsChangesAreSeenAtTheNextSeek) {
  TempDir dir;
  HandHudsonBase hand;
  for (int i = 0; i < 3; ++i) hand.Add({.board = 2});
  hand.WriteTo(dir.path());
  auto owner = testing::OpenHudsonBoard(dir, 2);
  HudsonBase& b = *owner;
  b.SeekMsg(3);
  ASSERT_TRUE(b.MsgFound());
  hand.Add({.board = 2, .subject = "arrived"});
  hand.WriteTo(dir.path());
  b.SeekNext();  // the end of the board: the index is read again
  ASSERT_TRUE(b.MsgFound());
  EXPECT_EQ(b.GetMsgNum(), 4);
  b.ReadHeader(true);
  EXPECT_EQ(b.GetSubj(), "arrived");
  // Message 2 deleted in place: msgidx.bbs keeps its size.
  StoreLE16(&hand.idx[3], 0xFFFF);
  hand.hdr[187 + 24] |= 0x01;
  StoreLE16(&hand.info[4], 3);
  StoreLE16(&hand.info[6 + 2], 3);
  hand.WriteTo(dir.path());
  b.SeekMsg(2);
  EXPECT_EQ(b.GetMsgNum(), 3);
  EXPECT_EQ(b.GetMsgCount(false), 3);
  // A packer moved the records: the header is found again by its number.
  HandHudsonBase packed;
  packed.Add({.num = 3, .board = 2, .subject = "three"});
  packed.Add({.num = 4, .board = 2, .subject = "four"});
  b.SeekMsg(4);
  packed.WriteTo(dir.path());
  b.ReadHeader(true);
  EXPECT_EQ(b.last_error(), 0);
  EXPECT_EQ(b.GetSubj(), "four");
  EXPECT_EQ(b.GetPosition(), 1);
}

TEST(HudsonRead, CountsComeFromTheIndexNotTheStoredCounters) {
  TempDir dir;
  HandHudsonBase hand;
  for (int i = 0; i < 10; ++i) hand.Add({.board = 4});
  StoreLE16(&hand.info[6 + 2 * 3], 20);  // TotalOnBoard[4] drifted to 20
  hand.WriteTo(dir.path());
  auto owner = testing::OpenHudsonBoard(dir, 4);
  HudsonBase& b = *owner;
  EXPECT_EQ(b.GetMsgCount(false), 10);
  EXPECT_EQ(b.CountUnread(2, nullptr), 8);
  EXPECT_EQ(b.CountUnread(9, nullptr), 1);
  StoreLE16(&hand.info[6 + 2 * 3], 3);
  hand.WriteTo(dir.path());
  EXPECT_EQ(b.GetMsgCount(false), 10);
  EXPECT_EQ(b.CountUnread(2, nullptr), 8);
}

// The personal count hashes the recipient entries of msgtoidx.bbs, which hold names as
// stored: a user name in the local set is found through the export set (local byte 80h
// is stored as "e" here).
TEST(HudsonRead, PersonalCountAndScanWorkOnStoredNames) {
  TempDir dir;
  const MsgTextSettings saved = CurrentMsgTextSettings();
  testing::PutFile(dir / "exp.xlt", "h1\nh2\nh3\nh4\nh5\n80 e\n");
  SharedXlat().Configure(dir.path(), {{"exp.xlt", "LOC", "EXP"}});
  CurrentMsgTextSettings().XlatLocalSet = "LOC";
  CurrentMsgTextSettings().XlatExport = "EXP";
  HandHudsonBase hand;
  hand.Add({.board = 2, .to = "enna"});
  hand.Add({.board = 2, .times_read = 3, .to = "enna"});   // read: not counted as personal
  hand.Add({.board = 1, .to = "enna"});                   // another board
  hand.Add({.board = 2, .msg_attr = 0x10, .to = "enna"});  // received: "* Received *"
  hand.Add({.board = 2, .to = "All"});
  hand.Add({.board = 2, .to = "ENNA"});
  hand.WriteTo(dir.path());
  auto owner = testing::OpenHudsonBoard(dir, 2);
  HudsonBase& b = *owner;
  MemoryArea area;
  area.user_names = {"\x80nna"};
  b.Owner = &area;
  LongCollection personal(10, 10);
  EXPECT_EQ(b.CountUnread(0, &personal), 5);
  std::vector<int32_t> got;
  for (int32_t i = 0; i < personal.Count(); ++i) got.push_back(personal.LongAt(i));
  EXPECT_EQ(got, (std::vector<int32_t>{1, 6}));
  std::vector<int32_t> found;
  for (b.FindFirstTo("\x80nna", ""); b.FoundTo(); b.FindNextTo()) found.push_back(b.GetMsgNum());
  EXPECT_EQ(found, (std::vector<int32_t>{1, 2, 6}));  // read ones too, received ones not
  CurrentMsgTextSettings() = saved;
  SharedXlat().Configure("", {});
}

// Damage is read as far as it goes: lengths above a field's width are cut, a text past
// the end of msgtxt.bbs gives what the file holds, a Board byte outside 1..200 is passed.
TEST(HudsonRead, DamagedRecordsAreReadAsFarAsTheyGo) {
  TempDir dir;
  HandHudsonBase hand;
  hand.Add({.from = std::string(35, 'f'), .subject = std::string(72, 's'), .text = "abc\r"});
  hand.Add({.board = 250});
  hand.Add({.text = std::string(600, 'x')});
  hand.hdr[78] = 200;    // WhoFrom length 200
  hand.hdr[114] = 255;   // Subject length 255
  hand.txt.erase(hand.txt.end() - 356, hand.txt.end());  // the last text loses a block and more
  hand.WriteTo(dir.path());
  auto owner = testing::OpenHudsonBoard(dir, 1);
  HudsonBase& b = *owner;
  b.SeekMsg(1);
  b.ReadHeader(true);
  EXPECT_EQ(b.GetFrom(), std::string(35, 'f'));
  EXPECT_EQ(b.GetSubj(), std::string(72, 's'));
  b.SeekNext();
  EXPECT_EQ(b.GetMsgNum(), 3);
  b.ReadHeader(true);
  b.ReadText();
  EXPECT_EQ(b.GetLine(255), std::string(255, 'x'));
  EXPECT_EQ(b.GetLine(255), std::string(155, 'x'));  // what is left of the second block
  EXPECT_EQ(b.GetLine(255), "");
  EXPECT_TRUE(b.EndOfText());
  const auto high = b.CountBoardMsgs();
  EXPECT_EQ(high[0], 3);
  EXPECT_EQ(std::count(high.begin(), high.end(), 0), 199);  // board 250 counts nowhere
}

// A damaged msgidx.bbs of billions of records is refused before anything is allocated.
TEST(HudsonRead, HugeIndexIsRefusedWithoutReadingIt) {
  TempDir dir;
  HandHudsonBase hand;
  hand.WriteTo(dir.path());
  constexpr int64_t kRecords = int64_t{1} << 26;
  ASSERT_EQ(::truncate((dir / "msgidx.bbs").c_str(), kRecords * 3), 0);
  ASSERT_EQ(::truncate((dir / "msghdr.bbs").c_str(), kRecords * 187), 0);
  ASSERT_EQ(::truncate((dir / "msgtoidx.bbs").c_str(), kRecords * 36), 0);
  HudsonBase b;
  b.SetPath(testing::HudsonPath(1, dir.path()));
  EXPECT_EQ(b.Open(), kHudsonIndexTooLarge);
}

}  // namespace
}  // namespace velmora
