// Reading Squish bases written by hand from the published layout: positions by number,
// texts to their last byte, control information split into its kludges, damaged frames
// passed over, reply links, the recipient scans, lastread pointers and what another
// program changes while the base is open.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/textlines.h"
#include "msgbase/charset_testutil.h"
#include "msgbase/squish/squish_base.h"
#include "msgbase/squish/squish_errors.h"
#include "msgbase/squish_testutil.h"
#include "platform/temp_dir_testutil.h"

namespace velmora {
namespace {

using testing::HandSquishBase;
using testing::HandSquishMsg;
using testing::NumText;
using testing::TempDir;

// Messages with the given numbers, subjects "S<number>".
HandSquishBase Numbered(std::initializer_list<uint32_t> uids) {
  HandSquishBase hb;
  for (uint32_t u : uids) {
    HandSquishMsg m;
    m.uid = u;
    m.subj = NumText("S", u);
    hb.msgs.push_back(m);
  }
  return hb;
}

std::string Write(const TempDir& dir, const HandSquishBase& hb, const char* name = "area") {
  const std::string base = dir / name;
  testing::WriteHandSquishBase(base, hb);
  return base;
}

void OpenBase(SquishBase& b, const std::string& base) {
  b.SetPath(base);
  ASSERT_EQ(b.Open(), 0);
}

std::string Text(SquishBase& b) {
  std::string t;
  while (!b.EndOfText()) t += b.GetChar();
  return t;
}

TEST(SquishRead, SeeksLandOnTheFirstNumberAtOrAfterTheOneAsked) {
  TempDir dir;
  SquishBase b;
  OpenBase(b, Write(dir, Numbered({2, 4, 9})));
  const struct {
    int32_t seek, found;
  } cases[] = {{5, 9}, {10, -1}, {0, 2}, {-1, 2}, {-2, 9}, {4, 4}, {1, 2}};
  for (const auto& c : cases) {
    b.SeekMsg(c.seek);
    EXPECT_EQ(b.GetMsgNum(), c.found) << c.seek;
    EXPECT_EQ(b.MsgFound(), c.found > 0) << c.seek;
  }
  b.SeekMsg(2);
  b.SeekPrev();
  EXPECT_FALSE(b.MsgFound());
  b.SeekNext();
  EXPECT_EQ(b.GetMsgNum(), 2);  // starts again at the first
  b.SeekMsg(9);
  b.SeekNext();
  EXPECT_FALSE(b.MsgFound());
  EXPECT_EQ(b.GetHighMsgNum(), 9);
  EXPECT_EQ(b.GetMsgCount(false), 3);
}

TEST(SquishRead, AnEmptyBaseHasNoMessagesAndItsHighestNumberBelowUid) {
  TempDir dir;
  SquishBase b;
  b.SetPath(dir / "empty");
  ASSERT_EQ(b.Create(0, 0), 0);
  ASSERT_EQ(b.Open(), 0);
  EXPECT_EQ(b.GetHighMsgNum(), 0);
  EXPECT_EQ(b.GetMsgCount(false), 0);
  b.SeekMsg(-1);
  EXPECT_FALSE(b.MsgFound());
  EXPECT_EQ(b.CountUnread(0, nullptr), 0);
}

TEST(SquishRead, OpenNeedsBothFiles) {
  TempDir dir;
  const std::string base = Write(dir, Numbered({1}));
  std::filesystem::rename(base + ".sqi", base + ".kept");
  SquishBase b;
  b.SetPath(base);
  EXPECT_EQ(b.Open(), kSquishIndexOpenFailed);
  std::filesystem::rename(base + ".kept", base + ".sqi");
  std::filesystem::remove(base + ".sqd");
  EXPECT_EQ(b.Open(), kDosFileNotFound);
}

// The text ends at its first NUL or at MsgLength, and every byte before is returned (the
// real fixture's texts end in CR without a NUL).
TEST(SquishRead, TextRunsToItsFirstNulOrItsLastByte) {
  TempDir dir;
  HandSquishBase hb = Numbered({1, 2, 3});
  hb.msgs[0].text = "Line one\rLast";
  hb.msgs[1].text = std::string("Short\r\0junk after", 17);
  hb.msgs[2].control = "\x01MSGID: 2:5020/1 12345678";
  hb.msgs[2].text = "Body\r";
  SquishBase b;
  OpenBase(b, Write(dir, hb));
  const char* want[] = {"Line one\rLast", "Short\r", "Body\r"};
  for (int n = 1; n <= 3; ++n) {
    b.SeekMsg(n);
    b.ReadHeader(false);
    b.ReadText();
    EXPECT_EQ(Text(b), want[n - 1]) << n;
    EXPECT_EQ(b.GetChar(), 0);
  }
  b.SeekMsg(1);
  b.ReadHeader(false);
  b.ReadText();
  EXPECT_EQ(b.GetLine(79), "Line one");
  EXPECT_FALSE(b.LineWrapped());
  EXPECT_EQ(b.GetLine(79), "Last");
  EXPECT_TRUE(b.EndOfText());
}

// Longer texts are read whole: nothing is cut at 64000 bytes.
TEST(SquishRead, ALongTextIsReadWhole) {
  TempDir dir;
  HandSquishBase hb = Numbered({1});
  hb.msgs[0].text = std::string(69762, 'x') + "END";  // MsgLength 70003
  SquishBase b;
  OpenBase(b, Write(dir, hb));
  b.SeekMsg(1);
  b.ReadHeader(false);
  b.ReadText();
  const std::string t = Text(b);
  EXPECT_EQ(t.size(), 69765u);
  EXPECT_EQ(t.substr(t.size() - 3), "END");
}

// A frame that claims more text than is sane is read as its first part (its lines then
// end wrapped): a damaged, sparse file of 64 MB is never read whole.
TEST(SquishRead, AHugeTextIsReadAsItsFirstPart) {
  TempDir dir;
  const std::string base = Write(dir, Numbered({1}));
  auto sqd = testing::GetBytes(base + ".sqd");
  const uint32_t big = 64u << 20;
  auto put32 = [&](size_t at, uint32_t v) { StoreLE32(&sqd[at], v); };
  put32(256 + 12, big);  // FrameLength
  put32(256 + 16, big);  // MsgLength
  put32(120, 256 + 28 + big);  // EndFrame
  testing::PutBytes(base + ".sqd", sqd);
  std::filesystem::resize_file(base + ".sqd", 256 + 28 + big);
  SquishBase b;
  OpenBase(b, base);
  b.SeekMsg(1);
  b.ReadHeader(false);
  b.ReadText();
  EXPECT_EQ(b.GetLine(79), "Text");
  EXPECT_TRUE(b.EndOfText());  // the NULs of the sparse file end it
  EXPECT_EQ(b.GetTextPos(), 5);
}

// Frames whose lengths do not fit, or that lie outside the frame area, are passed over
// like unreadable messages; the others read as before.
TEST(SquishRead, DamagedFramesArePassedOver) {
  struct Case {
    const char* what;
    size_t field;     // offset in the second message's frame header, or 0 for the index
    uint32_t value;
  };
  const Case cases[] = {
      {"CLen past MsgLength", 20, 200},
      {"MsgLength past FrameLength", 16, 5000},
      {"FrameLength past EndFrame", 12, 100000},
      {"a free frame in the message chain", 24, 1},
      {"index offset 0", 0, 0},
      {"index offset past the end", 0, 9999999},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string base = Write(dir, Numbered({1, 2, 3}));
    const auto idx = testing::ReadRawSquishIndex(base);
    if (c.field == 0) {
      auto sqi = testing::GetBytes(base + ".sqi");
      StoreLE32(&sqi[12], c.value);
      testing::PutBytes(base + ".sqi", sqi);
    } else {
      auto sqd = testing::GetBytes(base + ".sqd");
      StoreLE32(&sqd[idx[1].ofs + c.field], c.value);
      testing::PutBytes(base + ".sqd", sqd);
    }
    SquishBase b;
    OpenBase(b, base);
    std::vector<int32_t> read;
    for (b.SeekMsg(-1); b.MsgFound(); b.SeekNext()) {
      b.ReadHeader(false);
      if (b.last_error() == 0) read.push_back(b.GetMsgNum());
      b.ReadText();
      while (!b.EndOfText()) (void)b.GetLine(79);
    }
    EXPECT_EQ(read, (std::vector<int32_t>{1, 3})) << c.what;
    EXPECT_EQ(b.GetMsgCount(false), 2) << c.what;
    b.SeekMsg(2);
    EXPECT_EQ(b.GetMsgNum(), 3) << c.what;
  }
}

// The control block is split at each ^A; the last kludge ends at CLen whatever byte
// follows it. CHRS sets the character set, FLAGS the flag tokens, addresses come from
// INTL/FMPT/MSGID; REPLYADDR is not REPLY.
TEST(SquishRead, ControlInformationGivesItsKludges) {
  TempDir dir;
  HandSquishBase hb = Numbered({1, 2});
  hb.msgs[0].control =
      "\x01" "AREA:RU.LINUX\x01MSGID: 2:5020/1042.7 4f903477\x01REPLYADDR x@y"
      "\x01REPLY: 2:4625/46 4f8dc814\x01" "FLAGS IMM DIR\x01INTL 2:5020/2 2:5020/1042\x01"
      "FMPT 7\x01" "CHRS: CP866 2";
  hb.msgs[0].text = "\x01Text";  // would have joined the last kludge in the old reading
  hb.msgs[1].control = "\x01REPLYTO 2:1/2\x01MSGID: 1:2/3 aa";
  SquishBase b;
  OpenBase(b, Write(dir, hb));
  b.SeekMsg(1);
  b.ReadHeader(false);
  b.ReadText();
  EXPECT_EQ(b.GetControlMsgId(), "\x01MSGID: 2:5020/1042.7 4f903477");
  MsgControlInfo info = b.GetControlKludges();
  EXPECT_TRUE(info.Lines.empty());  // shown only while ShowKludges is set
  EXPECT_EQ(info.AreaText, "RU.LINUX");
  EXPECT_EQ(info.ReplyLine, "\x01REPLY: 2:4625/46 4f8dc814");
  EXPECT_EQ(b.MsgCharset, "CP866");
  EXPECT_TRUE(b.IsImm());
  EXPECT_TRUE(b.IsDir());
  EXPECT_FALSE(b.IsHub());
  FidoAddr orig;
  b.GetOrig(orig);
  EXPECT_EQ(orig, (FidoAddr{2, 5020, 1042, 7}));
  b.ShowKludges = true;
  info = b.GetControlKludges();
  ASSERT_EQ(info.Lines.size(), 8u);
  EXPECT_EQ(info.Lines.back(), "\x01" "CHRS: CP866 2");
  b.ShowKludges = false;
  // The text after the control block is read on its own.
  EXPECT_EQ(b.GetLine(79), "\x01Text");

  b.SeekMsg(2);
  b.ReadHeader(false);
  EXPECT_TRUE(b.MsgCharset.empty());  // emptied for each message
  EXPECT_FALSE(b.IsImm());
  b.ReadText();
  info = b.GetControlKludges();
  EXPECT_EQ(info.ReplyLine, "");
  EXPECT_EQ(b.GetControlMsgId(), "\x01MSGID: 1:2/3 aa");
}

TEST(SquishRead, DatesAndTimesComeFromDateWritten) {
  TempDir dir;
  HandSquishBase hb = Numbered({1});
  hb.msgs[0].date_written = 0x9A004C93;  // 19 Apr 2018 19:16:00
  SquishBase b;
  OpenBase(b, Write(dir, hb));
  b.SeekMsg(1);
  b.ReadHeader(true);
  EXPECT_EQ(b.GetDate(), "04-19-18");
  EXPECT_EQ(b.GetTime(), "19:16:00");
}

TEST(SquishRead, ReplyNextIsTheAnswerAfterThisOneInTheParentsList) {
  TempDir dir;
  HandSquishBase hb = Numbered({1, 2, 3, 4, 5});
  hb.msgs[0].replies = {2, 3, 4, 0, 0, 0, 0, 0, 5};
  for (int i = 1; i < 5; ++i) hb.msgs[i].reply_to = 1;
  SquishBase b;
  OpenBase(b, Write(dir, hb));
  const struct {
    int32_t msg, next;
  } cases[] = {{2, 3}, {3, 4}, {4, 0}, {5, 0}, {1, 0}};
  for (const auto& c : cases) {
    b.SeekMsg(c.msg);
    b.ReadHeader(true);
    EXPECT_EQ(b.GetReplyNext(), c.next) << c.msg;
    EXPECT_EQ(b.GetMsgNum(), c.msg);  // the base stays where it was
  }
  b.SeekMsg(1);
  b.ReadHeader(true);
  EXPECT_EQ(b.GetReplyFirst(), 2);
}

// The personal count compares the low 31 bits of the stored hash; the to-name scan all 32,
// then the name itself, and passes over received messages.
TEST(SquishRead, RecipientScansCompareTheStoredHash) {
  TempDir dir;
  HandSquishBase hb = Numbered({1, 2, 3, 4});
  const uint32_t h = testing::HandSquishHash("Ivan Petrov");
  for (auto& m : hb.msgs) m.to = "Ivan Petrov";
  hb.msgs[0].hash = h | 0x80000000u;  // read flag of other programs
  hb.msgs[1].attr = kSqAttrReceived;
  hb.msgs[2].attr = kSqAttrRead;
  hb.msgs[3].hash = h;
  SquishBase b;
  OpenBase(b, Write(dir, hb));
  const uint32_t want[] = {b.NameHash("Ivan Petrov")};
  EXPECT_EQ(want[0], h);
  std::vector<int32_t> personal;
  for (b.SeekMsg(-1); b.MsgFound(); b.SeekNext()) {
    if (b.IsToAnyOf(want)) personal.push_back(b.GetMsgNum());
  }
  EXPECT_EQ(personal, (std::vector<int32_t>{1, 2, 4}));  // 3 is read
  std::vector<int32_t> found;
  for (b.FindFirstTo("IVAN PETROV", "Nobody"); b.FoundTo(); b.FindNextTo()) {
    found.push_back(b.GetMsgNum());
  }
  EXPECT_EQ(found, (std::vector<int32_t>{3, 4}));  // 1 by its bit 31, 2 received
}

// The stored hashes are of stored names, in the export set: the user's name (local set)
// is hashed as it would be stored.
TEST(SquishRead, NamesAreHashedInTheExportSet) {
  TempDir dir;
  testing::LocalToExportSet sets(dir);
  HandSquishBase hb = Numbered({1, 2});
  hb.msgs[1].to = "evan";
  SquishBase b;
  OpenBase(b, Write(dir, hb));
  EXPECT_EQ(b.NameHash("\x80van"), testing::HandSquishHash("evan"));
  const uint32_t hashes[] = {b.NameHash("\x80van")};
  b.SeekMsg(2);
  EXPECT_TRUE(b.IsToAnyOf(hashes));
}

TEST(SquishRead, LastReadNumbersSitAtFourTimesTheKey) {
  TempDir dir;
  const std::string base = Write(dir, Numbered({1}));
  SquishBase b;
  OpenBase(b, base);
  testing::PutBytes(base + ".sql", {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0});
  EXPECT_EQ(b.ReadLastRead(2), 3);
  EXPECT_EQ(b.ReadLastRead(3), 0);   // past the end
  EXPECT_EQ(b.ReadLastRead(-1), 0);
  EXPECT_EQ(b.WriteLastRead(77, 3), 0);
  EXPECT_EQ(testing::GetBytes(base + ".sql"),
            (std::vector<uint8_t>{1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 77, 0, 0, 0}));
  (void)b.WriteLastRead(5, 5);
  EXPECT_EQ(testing::GetBytes(base + ".sql").size(), 24u);
  EXPECT_NE(b.WriteLastRead(1, 0x7FFFFFFF), 0);  // no user number: refused, the file stays small
  EXPECT_EQ(testing::GetBytes(base + ".sql").size(), 24u);
  EXPECT_EQ(b.ReadLastRead(4), 0);
  EXPECT_EQ(b.ReadLastRead(5), 5);
}

TEST(SquishRead, TabsFollowTheSquishRule) {
  TempDir dir;
  HandSquishBase hb = Numbered({1});
  hb.msgs[0].text = "\tA\rabc\tx\r";
  SquishBase b;
  OpenBase(b, Write(dir, hb));
  b.SeekMsg(1);
  b.ReadHeader(false);
  b.ReadText();
  EXPECT_EQ(b.GetLine(79), " A");
  EXPECT_EQ(b.GetLine(79), "abc" + std::string(8, ' ') + "x");
}

// What another program stores after we opened the base is seen without reopening: by the
// count at once, by the walk when it reaches the end.
TEST(SquishRead, MessagesAnotherProgramAddsAreSeenWithoutReopening) {
  TempDir dir;
  const std::string base = Write(dir, Numbered({1, 2}));
  SquishBase b;
  OpenBase(b, base);
  b.SeekMsg(2);
  ASSERT_TRUE(b.MsgFound());
  {
    SquishBase other;
    OpenBase(other, base);
    other.NewMsg();
    other.SetSubj("From the tosser");
    other.PutLine("x");
    ASSERT_EQ(other.SaveNewMsg(), 0);
    ASSERT_EQ(other.Close(), 0);
  }
  EXPECT_EQ(b.GetMsgCount(false), 3);
  b.SeekNext();
  ASSERT_EQ(b.GetMsgNum(), 3);
  b.ReadHeader(true);
  EXPECT_EQ(b.GetSubj(), "From the tosser");
}

// No cap on the index: a base of more than 16,000 messages is read whole and takes more.
TEST(SquishRead, AnIndexOfMoreThan16000MessagesIsHeldWhole) {
  TempDir dir;
  HandSquishBase hb;
  hb.msgs.resize(16500);
  hb.msgs.back().subj = "Last";
  SquishBase b;
  OpenBase(b, Write(dir, hb));
  EXPECT_EQ(b.GetMsgCount(false), 16500);
  b.SeekMsg(16500);
  b.ReadHeader(true);
  EXPECT_EQ(b.GetSubj(), "Last");
  EXPECT_EQ(b.CountUnread(16000, nullptr), 500);
  ASSERT_EQ(testing::SaveSquishMsg(b, "More", "x"), 0);
  EXPECT_EQ(b.GetHighMsgNum(), 16501);
  EXPECT_EQ(b.GetMsgCount(false), 16501);
}

TEST(SquishRead, CountUnreadFollowsTheIndexNotTheStoredCounter) {
  TempDir dir;
  const std::string base = Write(dir, Numbered({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  for (uint32_t stored : {20u, 3u}) {
    auto sqd = testing::GetBytes(base + ".sqd");
    StoreLE32(&sqd[4], stored);  // NumMsg
    StoreLE32(&sqd[8], stored);  // HighMsg
    testing::PutBytes(base + ".sqd", sqd);
    SquishBase b;
    OpenBase(b, base);
    EXPECT_EQ(b.GetMsgCount(false), 10) << stored;
    EXPECT_EQ(b.CountUnread(2, nullptr), 8) << stored;
    EXPECT_EQ(b.CountUnread(7, nullptr), 3) << stored;
  }
}

}  // namespace
}  // namespace velmora
