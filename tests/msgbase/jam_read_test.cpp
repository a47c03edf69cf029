// Reading JAM bases: a base written by hand from the published layout (BaseMsgNum 5,
// deleted messages, subfields that become kludge lines), damaged lengths, and the real
// area of the shared fixtures walked in both directions.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/crc32.h"
#include "msgbase/jam/jam_base.h"
#include "msgbase/jam/jam_errors.h"
#include "msgbase/jam_testutil.h"
#include "platform/temp_dir_testutil.h"

namespace velmora {
namespace {

using testing::HandJamMsg;
using testing::TempDir;

constexpr uint32_t kEcho = 0x01000000;

// Messages 5 to 8: 5 with subfields 0, 2, 3, 6, 4, 7 and a two-line text; 6 deleted in
// the index; 7 deleted in its header; 8 a plain message without addresses.
std::string WritePackedBase(const TempDir& dir) {
  std::vector<HandJamMsg> msgs(4);
  msgs[0].attribute = kEcho | 0x1;
  msgs[0].subfields = {{0, "2:5020/1"}, {2, "Ivan Petrov"}, {3, "All"}, {6, "Hello"},
                       {4, "2:5020/1.3 1a2b3c4d"}, {7, "GED 1"}};
  msgs[0].text = "First line\rSecond line\r";
  msgs[0].user_crc = JamNameCrc("All");
  msgs[1].index_deleted = true;
  msgs[2].attribute = kEcho | 0x80000000;
  msgs[2].subfields = {{2, "Gone"}};
  msgs[3].attribute = kEcho;
  msgs[3].times_read = 4;
  msgs[3].reply_to = 5;
  msgs[3].subfields = {{2, "Olga"}, {3, "Ivan Petrov"}, {6, "Re: Hello"}};
  msgs[3].text = "No CR at the end";
  msgs[3].user_crc = JamNameCrc("Ivan Petrov");
  const std::string base = dir / "packed";
  testing::WriteHandJamBase(base, 5, msgs, 2);
  return base;
}

std::vector<std::string> AllLines(JamBase& b, int width) {
  std::vector<std::string> lines;
  b.ReadText();
  for (int guard = 0; !b.EndOfText() && guard < 1000; ++guard) lines.push_back(b.GetLine(width));
  return lines;
}

TEST(JamRead, PackedBaseNumbersStartAtBaseMsgNumAndSkipDeleted) {
  TempDir dir;
  JamBase b;
  b.SetPath(WritePackedBase(dir));
  ASSERT_EQ(b.Open(), 0);
  EXPECT_EQ(b.GetHighMsgNum(), 8);  // 4 + four index records
  EXPECT_EQ(b.GetMsgCount(false), 2);
  b.SeekMsg(-1);
  ASSERT_TRUE(b.MsgFound());
  EXPECT_EQ(b.GetMsgNum(), 5);
  b.SeekNext();
  EXPECT_EQ(b.GetMsgNum(), 8);  // 6 and 7 are deleted
  b.SeekNext();
  EXPECT_FALSE(b.MsgFound());
  b.SeekMsg(8);
  b.SeekPrev();
  EXPECT_EQ(b.GetMsgNum(), 5);
  b.SeekPrev();
  EXPECT_FALSE(b.MsgFound());
  b.SeekMsg(6);  // the first existing message at or after 6
  EXPECT_EQ(b.GetMsgNum(), 8);
  EXPECT_EQ(b.Close(), 0);
}

TEST(JamRead, SubfieldsBecomeHeaderFieldsAndKludgeLinesBeforeTheText) {
  TempDir dir;
  JamBase b;
  b.SetPath(WritePackedBase(dir));
  ASSERT_EQ(b.Open(), 0);
  b.SeekMsg(5);
  b.ReadHeader(false);
  EXPECT_EQ(b.GetFrom(), "Ivan Petrov");
  EXPECT_EQ(b.GetTo(), "All");
  EXPECT_EQ(b.GetSubj(), "Hello");
  FidoAddr orig;
  b.GetOrig(orig);
  EXPECT_EQ(orig, (FidoAddr{2, 5020, 1, 3}));  // subfield 4 follows 0 and wins
  EXPECT_EQ(b.GetDate(), "09-13-20");
  EXPECT_EQ(b.GetTime(), "12:26");
  EXPECT_TRUE(b.IsLocal());
  EXPECT_FALSE(b.IsRead());
  const std::vector<std::string> want = {"\x01MSGID: 2:5020/1.3 1a2b3c4d", "\x01PID: GED 1",
                                         "First line", "Second line"};
  EXPECT_EQ(AllLines(b, 79), want);

  b.SeekMsg(8);
  b.ReadHeader(false);
  EXPECT_EQ(b.GetReplyTo(), 5);
  EXPECT_TRUE(b.IsRead());  // TimesRead 4 counts as read
  b.GetOrig(orig);
  EXPECT_EQ(orig, FidoAddr{});  // no address subfield: none, not the one of message 5
  // The last character of a text without a final CR is returned too.
  EXPECT_EQ(AllLines(b, 79), std::vector<std::string>{"No CR at the end"});
  EXPECT_TRUE(b.LineWrapped());
}

// A message without address subfields shows no address, whatever was read before it:
// in order, first of all, after a jump back and after a message with both addresses.
TEST(JamRead, MessageWithoutAddressSubfieldsShowsNoAddressOfAnother) {
  TempDir dir;
  std::vector<HandJamMsg> msgs(3);
  msgs[0].subfields = {{0, "2:5020/1"}, {1, "2:463/68.4"}, {4, "2:5020/1.3 1a2b3c4d"}};
  msgs[1].subfields = {{2, "Olga"}, {6, "No addresses"}};
  msgs[2].subfields = {{1, "1:2/3"}};
  const std::string base = dir / "addresses";
  testing::WriteHandJamBase(base, 1, msgs, 3);
  JamBase b;
  b.SetPath(base);
  ASSERT_EQ(b.Open(), 0);
  const auto addresses = [&b](int32_t num) {
    b.SeekMsg(num);
    b.ReadHeader(true);
    FidoAddr orig, dest;
    b.GetOrig(orig);
    b.GetDest(dest);
    return std::pair{orig, dest};
  };
  const std::pair first{FidoAddr{2, 5020, 1, 3}, FidoAddr{2, 463, 68, 4}};
  const std::pair none{FidoAddr{}, FidoAddr{}};
  const std::pair third{FidoAddr{}, FidoAddr{1, 2, 3, 0}};
  for (const int32_t num : {2, 1, 2, 3, 1, 3, 2}) {
    SCOPED_TRACE(num);
    EXPECT_EQ(addresses(num), num == 1 ? first : num == 2 ? none : third);
  }
}

// FTN points are 16-bit: the address read from OADDRESS, DADDRESS or a MSGID is the one
// stored, a five-digit point included, never the point's boss node.
TEST(JamRead, FiveDigitPointsInAddressSubfieldsReadBackWhole) {
  TempDir dir;
  std::vector<HandJamMsg> msgs(4);
  msgs[0].subfields = {{0, "2:5020/1042.12345"}, {1, "2:463/68.65535"}};
  msgs[1].subfields = {{0, "2:5020/1"}, {4, "2:5020/1042.54321 1a2b3c4d"}, {1, "1:2/3.10000@fidonet"}};
  msgs[2].subfields = {{4, "2:5020/1042.99999 1a2b3c4d"}};  // not a 16-bit point: the node
  msgs[3].subfields = {{0, "2:5020/1042.12345"}, {4, "<abc@example.org> 1a2b3c4d"}};
  const std::string base = dir / "points";
  testing::WriteHandJamBase(base, 1, msgs, 4);
  JamBase b;
  b.SetPath(base);
  ASSERT_EQ(b.Open(), 0);
  const struct {
    int32_t num;
    FidoAddr orig, dest;
  } cases[] = {
      {1, {2, 5020, 1042, 12345}, {2, 463, 68, 65535}},
      {2, {2, 5020, 1042, 54321}, {1, 2, 3, 10000}},
      {3, {2, 5020, 1042, 0}, {}},
      {4, {2, 5020, 1042, 12345}, {}},  // a MSGID without an address changes nothing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.num);
    b.SeekMsg(c.num);
    b.ReadHeader(true);
    FidoAddr orig, dest;
    b.GetOrig(orig);
    b.GetDest(dest);
    EXPECT_EQ(AddrToStr(orig), AddrToStr(c.orig));
    EXPECT_EQ(AddrToStr(dest), AddrToStr(c.dest));
  }
}

TEST(JamRead, LinesWrapAtBlanksAndCutWithoutThem) {
  TempDir dir;
  std::vector<HandJamMsg> msgs(1);
  msgs[0].subfields = {{2, "A"}};
  msgs[0].text = std::string(100, 'x') + "\r" + "aaa bbb ccc\r\tTab\x8D\r";
  testing::WriteHandJamBase(dir / "w", 1, msgs, 1);
  JamBase b;
  b.SetPath(dir / "w");
  ASSERT_EQ(b.Open(), 0);
  b.SeekMsg(1);
  b.ReadHeader(false);
  const std::vector<std::string> want = {std::string(79, 'x'), std::string(21, 'x'),
                                         "aaa ", "bbb ", "ccc", " Tab\x8D"};
  b.ReadText();
  std::vector<std::string> got;
  got.push_back(b.GetLine(79));
  got.push_back(b.GetLine(79));
  got.push_back(b.GetLine(4));
  got.push_back(b.GetLine(4));
  got.push_back(b.GetLine(4));
  got.push_back(b.GetLine(79));
  EXPECT_EQ(got, want);
  EXPECT_TRUE(b.EndOfText());
}

// A damaged header never makes the reader look past what it read.
TEST(JamRead, DamagedSubfieldLengthsAreBoundedByTheBytesRead) {
  TempDir dir;
  std::vector<HandJamMsg> msgs(2);
  msgs[0].subfields = {{2, "Ivan"}, {3, "All"}};
  msgs[0].text = "text\r";
  msgs[1].subfields = {{2, "Next"}};
  const std::string base = dir / "bad";
  testing::WriteHandJamBase(base, 1, msgs, 2);
  // DatLen of the "All" subfield becomes huge, and SubfieldLen claims far more bytes.
  auto jhr = testing::GetBytes(base + ".jhr");
  const size_t sf2 = 1024 + 76 + 8 + 4;
  StoreLE32(&jhr[sf2 + 4], 0xFFFFFFF0u);
  StoreLE32(&jhr[1024 + 8], 0x7FFFFFFFu);
  testing::PutBytes(base + ".jhr", jhr);
  JamBase b;
  b.SetPath(base);
  ASSERT_EQ(b.Open(), 0);
  b.SeekMsg(1);
  b.ReadHeader(false);
  EXPECT_EQ(b.GetFrom(), "Ivan");
  EXPECT_EQ(b.GetTo().substr(0, 3), "All");  // cut at the end of the bytes read
  EXPECT_LE(b.GetTo().size(), 65u);
  // A truncated .jhr: the header of message 2 is cut in its fixed part.
  jhr.erase(jhr.end() - 20, jhr.end());
  testing::PutBytes(base + ".jhr", jhr);
  JamBase c;
  c.SetPath(base);
  ASSERT_EQ(c.Open(), 0);
  c.SeekMsg(2);
  ASSERT_TRUE(c.MsgFound());  // the counters agree with the index, which is trusted
  c.ReadHeader(false);
  EXPECT_EQ(c.last_error(), kJamCorrupt);
  EXPECT_EQ(c.GetFrom(), "");
  EXPECT_EQ(c.GetReplyTo(), 0);
  c.ReadText();
  EXPECT_TRUE(c.EndOfText());
}

// The real area: 9,151 headers walked forwards and backwards; every header and its
// subfields read; the index CRCs are the name CRC of the recipient.
TEST(JamRead, RealAreaWalksBothWaysAndIndexCrcsMatchRecipients) {
  TempDir dir;
  JamBase b;
  b.SetPath(testing::CopyRealJamArea(dir.path()));
  ASSERT_EQ(b.Open(), 0);
  EXPECT_EQ(b.GetMsgCount(false), 9151);
  EXPECT_EQ(b.GetHighMsgNum(), 9151);
  const auto index = testing::ReadRawJamIndex(dir / "BLOG-MTW");
  int forward = 0, crc_match = 0, with_msgid = 0;
  for (b.SeekMsg(-1); b.MsgFound(); b.SeekNext()) {
    ++forward;
    b.ReadHeader(true);
    ASSERT_EQ(b.last_error(), 0) << b.GetMsgNum();
    EXPECT_FALSE(b.GetFrom().empty());
    EXPECT_FALSE(b.GetSubj().empty());
    if (index[static_cast<size_t>(b.GetMsgNum() - 1)].first == JamNameCrc(b.GetTo())) ++crc_match;
    // No .jdt: only the kludge lines come back.
    for (const std::string& line : AllLines(b, 79)) {
      if (line.rfind("\x01MSGID: ", 0) == 0) ++with_msgid;
    }
  }
  EXPECT_EQ(forward, 9151);
  EXPECT_EQ(crc_match, 9151);
  EXPECT_EQ(with_msgid, 9151);
  int backward = 0;
  for (b.SeekMsg(-2); b.MsgFound(); b.SeekPrev()) ++backward;
  EXPECT_EQ(backward, 9151);
  EXPECT_EQ(b.Close(), 0);
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// Damaged bases of every kind (bytes of the header, index and text files overwritten at
// random, files cut short) open or fail with a code, and are walked and read to the end
// without reading outside what was read (the sanitizers watch this test).
TEST(JamRead, RandomlyDamagedBasesAreReadSafely) {
  TempDir dir;
  const std::string base = WritePackedBase(dir);
  const auto jhr = testing::GetBytes(base + ".jhr");
  const auto jdx = testing::GetBytes(base + ".jdx");
  const auto jdt = testing::GetBytes(base + ".jdt");
  // A BaseMsgNum so large that the numbers would wrap: the base does not open.
  auto huge = jhr;
  StoreLE32(&huge[20], 0x7FFFFFFEu);
  testing::PutBytes(base + ".jhr", huge);
  JamBase wrapped;
  wrapped.SetPath(base);
  EXPECT_EQ(wrapped.Open(), kJamCorrupt);
  std::mt19937 rng(1);
  for (int round = 0; round < 300; ++round) {
    auto h = jhr, x = jdx, t = jdt;
    for (auto* f : {&h, &x, &t}) {
      if (f->empty()) continue;
      const int hits = static_cast<int>(rng() % 6);
      for (int i = 0; i < hits; ++i) (*f)[rng() % f->size()] = static_cast<uint8_t>(rng());
      if (rng() % 4 == 0) f->resize(rng() % f->size());
    }
    testing::PutBytes(base + ".jhr", h);
    testing::PutBytes(base + ".jdx", x);
    testing::PutBytes(base + ".jdt", t);
    JamBase b;
    b.SetPath(base);
    if (b.Open() != 0) continue;
    int steps = 0;
    for (b.SeekMsg(-1); b.MsgFound() && steps < 100; b.SeekNext(), ++steps) {
      b.ReadHeader(false);
      (void)b.GetFrom();
      b.ReadText();
      for (int lines = 0; !b.EndOfText() && lines < 300; ++lines) (void)b.GetLine(79);
    }
    for (b.SeekMsg(-2); b.MsgFound() && steps < 200; b.SeekPrev(), ++steps) b.ReadHeader(true);
    (void)b.CountUnread(6, nullptr);
    EXPECT_LT(steps, 200) << "round " << round;
    EXPECT_EQ(b.Close(), 0);
  }
}

}  // namespace
}  // namespace velmora
