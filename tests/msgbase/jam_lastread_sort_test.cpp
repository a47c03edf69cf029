// JAM lastread records and sorting: records found by UserID or UserCRC, .jlr made only
// when absent, and a sort that renumbers every header and keeps reply links right.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/crc32.h"
#include "msgbase/jam/jam_base.h"
#include "msgbase/jam_testutil.h"
#include "msgbase/sortkeys.h"
#include "platform/fault_io.h"
#include "platform/temp_dir_testutil.h"

namespace velmora {
namespace {

using testing::HandJamMsg;
using testing::TempDir;

std::vector<uint8_t> LastReadRecord(uint32_t crc, uint32_t id, uint32_t last, uint32_t high) {
  ByteWriter w;
  w.U32(crc);
  w.U32(id);
  w.U32(last);
  w.U32(high);
  return w.Take();
}

std::string OneMessageBase(const TempDir& dir) {
  std::vector<HandJamMsg> msgs(1);
  msgs[0].subfields = {{2, "A"}};
  const std::string base = dir / "lr";
  testing::WriteHandJamBase(base, 1, msgs, 1);
  return base;
}

TEST(JamLastRead, RecordsAreFoundByUserIdOrUserCrcAndUpdatedInPlace) {
  TempDir dir;
  const std::string base = OneMessageBase(dir);
  // A record of another program keyed by UserCRC only (UserID 0), and one by UserID.
  std::vector<uint8_t> jlr = LastReadRecord(0x11111111, 0, 40, 41);
  const auto second = LastReadRecord(0x22222222, 0x33333333, 7, 9);
  jlr.insert(jlr.end(), second.begin(), second.end());
  testing::PutBytes(base + ".jlr", jlr);
  JamBase b;
  b.SetPath(base);
  ASSERT_EQ(b.Open(), 0);
  EXPECT_EQ(b.ReadLastRead(0x11111111), 40);
  EXPECT_EQ(b.ReadLastRead(0x33333333), 7);
  EXPECT_EQ(b.ReadLastRead(0x44444444), 0);
  EXPECT_EQ(b.WriteLastRead(55, 0x11111111), 0);
  EXPECT_EQ(b.WriteLastRead(66, 0x44444444), 0);
  EXPECT_EQ(b.WriteLastRead(67, 0x44444444), 0);
  std::vector<uint8_t> want = LastReadRecord(0x11111111, 0, 55, 55);
  want.insert(want.end(), second.begin(), second.end());
  const auto added = LastReadRecord(0x44444444, 0x44444444, 67, 67);
  want.insert(want.end(), added.begin(), added.end());
  EXPECT_EQ(testing::GetBytes(base + ".jlr"), want);
  EXPECT_EQ(b.last_error(), 0);
}

TEST(JamLastRead, MissingFileIsCreatedButAnUnreadableOneIsNeverTruncated) {
  TempDir dir;
  const std::string base = OneMessageBase(dir);
  std::filesystem::remove(base + ".jlr");
  JamBase b;
  b.SetPath(base);
  ASSERT_EQ(b.Open(), 0);
  EXPECT_EQ(b.ReadLastRead(5), 0);
  EXPECT_FALSE(std::filesystem::exists(base + ".jlr"));  // reading creates nothing
  EXPECT_EQ(b.WriteLastRead(1, 5), 0);
  EXPECT_EQ(testing::GetBytes(base + ".jlr"), LastReadRecord(5, 5, 1, 1));

  // Another user's record in a file that exists but cannot be opened: an error, and the
  // file stays as it is (never made again empty).
  const auto other = LastReadRecord(9, 9, 100, 100);
  testing::PutBytes(base + ".jlr", other);
  {
    FaultInjectingIo faulty;
    ScopedFileIo use(faulty);
    faulty.FailNext(IoOp::kOpen, -1, EIO);
    EXPECT_NE(b.WriteLastRead(2, 5), 0);
  }
  EXPECT_NE(b.last_error(), 0);
  EXPECT_EQ(testing::GetBytes(base + ".jlr"), other);
  EXPECT_EQ(b.WriteLastRead(3, 9), 0);
  EXPECT_EQ(testing::GetBytes(base + ".jlr"), LastReadRecord(9, 9, 3, 3));
}

// Messages 1 to 5 with the subjects D, B, Re: B, A, Z: 3 answers 2, 4 answers a
// message that is not in the base any more, 5 is deleted in its header and drops out.
TEST(JamSort, SubjectSortRenumbersHeadersAndMovesReplyLinks) {
  TempDir dir;
  std::vector<HandJamMsg> msgs(5);
  const char* subjects[] = {"D", "B", "Re: B", "A", "Z"};
  for (int i = 0; i < 5; ++i) {
    msgs[static_cast<size_t>(i)].subfields = {{2, "From"}, {3, "To"}, {6, subjects[i]}};
    msgs[static_cast<size_t>(i)].user_crc = JamNameCrc("To");
  }
  msgs[1].reply_1st = 3;
  msgs[2].reply_to = 2;
  msgs[3].reply_to = 99;  // outside the base
  msgs[4].attribute = 0x80000000;
  const std::string base = dir / "s";
  testing::WriteHandJamBase(base, 1, msgs, 4);
  JamBase b;
  b.SetPath(base);
  ASSERT_EQ(b.Open(), 0);
  FaultInjectingIo counting;  // no faults: it only counts the lock calls
  {
    ScopedFileIo use(counting);
    ASSERT_TRUE(b.SortMsgs(2));
  }
  // One lock for the whole run (taken and released once), not one per header.
  EXPECT_EQ(counting.Calls(IoOp::kLock), 2);
  // Keys: D, B, B (Re: dropped), A -> A(4), B(2), B(3), D(1).
  const auto idx = testing::ReadRawJamIndex(base);
  ASSERT_EQ(idx.size(), 4u);
  const auto jhr = testing::GetBytes(base + ".jhr");
  std::vector<std::string> order;
  for (size_t i = 0; i < idx.size(); ++i) {
    const auto h = testing::ReadRawJamHeader(jhr, idx[i].second);
    order.push_back(h.subfields[2].second);
    EXPECT_EQ(h.message_number, i + 1);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"A", "B", "Re: B", "D"}));
  const auto a = testing::ReadRawJamHeader(jhr, idx[0].second);
  const auto b2 = testing::ReadRawJamHeader(jhr, idx[1].second);
  const auto b3 = testing::ReadRawJamHeader(jhr, idx[2].second);
  EXPECT_EQ(a.reply_to, 0u);   // its parent is not in the base
  EXPECT_EQ(b2.reply_1st, 3u);
  EXPECT_EQ(b3.reply_to, 2u);
  const auto c = testing::ReadRawJamCounters(base);
  EXPECT_EQ(c.base_num, 1u);
  EXPECT_EQ(c.active, 4u);
  EXPECT_FALSE(std::filesystem::exists(base + ".TMP"));
  b.SeekMsg(-1);
  b.ReadHeader(true);
  EXPECT_EQ(b.GetSubj(), "A");
}


// A sort that cannot be completed changes nothing: neither when the new index file
// cannot be made nor when one header cannot be read. Sorting read messages first
// (mode 5) would move 2 and 4 in front of 1, so every header would get a new number.
TEST(JamSort, SortThatCannotCompleteLeavesTheBaseAsItWas) {
  struct Case {
    const char* name;
    bool tmp_blocked;     // a directory stands where base.TMP would be made
    bool damage_header3;  // the third header's signature is overwritten
  };
  const std::vector<Case> cases = {
      {"index file cannot be made", true, false},
      {"a header cannot be read", false, true},
  };
  for (const Case& c : cases) {
    TempDir dir;
    std::vector<HandJamMsg> msgs(4);
    for (size_t i = 0; i < msgs.size(); ++i) msgs[i].subfields = {{6, "S"}};
    msgs[0].reply_1st = 3;
    msgs[2].reply_to = 1;
    msgs[1].times_read = 1;
    msgs[3].times_read = 1;
    const std::string base = dir / "s";
    testing::WriteHandJamBase(base, 1, msgs, 4);
    if (c.damage_header3) {
      auto jhr = testing::GetBytes(base + ".jhr");
      const uint32_t off = testing::ReadRawJamIndex(base)[2].second;
      jhr[off] = 'X';
      testing::PutBytes(base + ".jhr", jhr);
    }
    if (c.tmp_blocked) std::filesystem::create_directory(base + ".TMP");
    const auto jhr_before = testing::GetBytes(base + ".jhr");
    const auto jdx_before = testing::GetBytes(base + ".jdx");
    JamBase b;
    b.SetPath(base);
    ASSERT_EQ(b.Open(), 0) << c.name;
    EXPECT_FALSE(b.SortMsgs(kSortByRead)) << c.name;
    EXPECT_NE(b.last_error(), 0) << c.name;
    EXPECT_EQ(testing::GetBytes(base + ".jhr"), jhr_before) << c.name;
    EXPECT_EQ(testing::GetBytes(base + ".jdx"), jdx_before) << c.name;
    // The lock was given back: the next update goes through.
    b.SeekMsg(2);
    b.ReadHeader(true);
    EXPECT_EQ(b.MarkRead(true), 0);
    EXPECT_EQ(b.last_error(), 0) << c.name;
    ASSERT_EQ(b.Close(), 0);
  }
}

}  // namespace
}  // namespace velmora
