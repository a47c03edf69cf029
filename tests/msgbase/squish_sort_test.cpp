// Sorting Squish bases: the index in the new order numbered from 1, frames and chain left
// where they are, reply links renumbered (links out of the base cleared), and a sort that
// fails or meets damage leaving the files as they were.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "msgbase/sortkeys.h"
#include "msgbase/squish/squish_base.h"
#include "msgbase/squish/squish_errors.h"
#include "msgbase/squish_testutil.h"
#include "platform/fault_io.h"
#include "platform/temp_dir_testutil.h"

namespace velmora {
namespace {

using testing::HandSquishBase;
using testing::HandSquishMsg;
using testing::NumText;
using testing::TempDir;

// A DateWritten of the given day and time (DOS packed, halves exchanged).
uint32_t Stamp(int year, int month, int day, int hour, int min) {
  const uint32_t date = static_cast<uint32_t>(((year - 1980) << 9) | (month << 5) | day);
  const uint32_t time = static_cast<uint32_t>((hour << 11) | (min << 5));
  return (time << 16) | date;
}

// Four messages: 1 written on 1 Feb 23:00 by "zed", 2 on 2 Jan 01:00 by "Anna" answering
// 1, 3 on 2 Jan 00:30 by "bob" answering 2, 4 on 1 Jan 2044 (a date past bit 31 of the
// packed form) answering a message no longer in the base.
std::string SortBase(const TempDir& dir) {
  HandSquishBase hb;
  const char* from[] = {"zed", "Anna", "bob", "Carl"};
  const uint32_t dates[] = {Stamp(2024, 2, 1, 23, 0), Stamp(2024, 1, 2, 1, 0),
                            Stamp(2024, 1, 2, 0, 30), Stamp(2044, 1, 1, 0, 0)};
  for (int i = 0; i < 4; ++i) {
    HandSquishMsg m;
    m.uid = static_cast<uint32_t>(10 + i);  // numbers 10 to 13
    m.from = from[i];
    m.subj = NumText("S", 10 + i);
    m.date_written = dates[i];
    hb.msgs.push_back(m);
  }
  hb.msgs[0].replies[0] = 11;
  hb.msgs[1].reply_to = 10;
  hb.msgs[1].replies[0] = 12;
  hb.msgs[2].reply_to = 11;
  hb.msgs[2].attr = kSqAttrUid;
  hb.msgs[2].umsgid_field = 12;
  hb.msgs[3].reply_to = 7;
  hb.uid = 20;
  const std::string base = dir / "sort";
  testing::WriteHandSquishBase(base, hb);
  return base;
}

std::vector<std::string> Subjects(SquishBase& b) {
  std::vector<std::string> out;
  for (b.SeekMsg(-1); b.MsgFound(); b.SeekNext()) {
    b.ReadHeader(true);
    out.push_back(std::to_string(b.GetMsgNum()) + ":" + b.GetSubj());
  }
  return out;
}

TEST(SquishSort, ByDateRenumbersTheIndexAndTheReplyLinks) {
  TempDir dir;
  const std::string base = SortBase(dir);
  const auto frames_before = testing::ReadRawSquishIndex(base);
  SquishBase b;
  b.SetPath(base);
  ASSERT_EQ(b.Open(), 0);
  ASSERT_TRUE(b.SortMsgs(kSortByDate));
  // 2 January before 1 February whatever the time of day.
  EXPECT_EQ(Subjects(b), (std::vector<std::string>{"1:S12", "2:S11", "3:S10", "4:S13"}));
  EXPECT_TRUE(testing::CheckSquishBase(base).empty())
      << testing::CheckText(testing::CheckSquishBase(base));
  EXPECT_FALSE(std::filesystem::exists(base + ".TMP"));
  const auto sqd = testing::GetBytes(base + ".sqd");
  const auto idx = testing::ReadRawSquishIndex(base);
  ASSERT_EQ(idx.size(), 4u);
  // Frames stay where they were; only the index changed order.
  EXPECT_EQ(idx[0].ofs, frames_before[2].ofs);
  EXPECT_EQ(idx[3].ofs, frames_before[3].ofs);
  const auto s12 = testing::ReadRawSquishXmsg(sqd, idx[0].ofs + 28);  // was 12
  const auto s11 = testing::ReadRawSquishXmsg(sqd, idx[1].ofs + 28);  // was 11
  const auto s10 = testing::ReadRawSquishXmsg(sqd, idx[2].ofs + 28);  // was 10
  const auto s13 = testing::ReadRawSquishXmsg(sqd, idx[3].ofs + 28);
  EXPECT_EQ(s10.replies[0], 2u);
  EXPECT_EQ(s11.reply_to, 3u);
  EXPECT_EQ(s11.replies[0], 1u);
  EXPECT_EQ(s12.reply_to, 2u);
  EXPECT_EQ(s12.umsgid, 1u);   // its own number, renumbered too
  EXPECT_EQ(s13.reply_to, 0u);  // 7 is not in the base: the old number names nothing
  const auto h = testing::ReadRawSquishHeader(sqd);
  EXPECT_EQ(h.uid, 20u);        // new messages still get numbers never used
  EXPECT_EQ(h.num_msg, 4u);
  ASSERT_EQ(testing::SaveSquishMsg(b, "After", "x"), 0);
  EXPECT_EQ(b.GetHighMsgNum(), 20);
}

TEST(SquishSort, BySenderIgnoresCase) {
  TempDir dir;
  const std::string base = SortBase(dir);
  SquishBase b;
  b.SetPath(base);
  ASSERT_EQ(b.Open(), 0);
  ASSERT_TRUE(b.SortMsgs(kSortByFrom));
  EXPECT_EQ(Subjects(b), (std::vector<std::string>{"1:S11", "2:S12", "3:S13", "4:S10"}));
}

TEST(SquishSort, AFailedWriteLeavesTheFilesAsTheyWere) {
  TempDir dir;
  const std::string base = SortBase(dir);
  const auto sqd = testing::GetBytes(base + ".sqd");
  const auto sqi = testing::GetBytes(base + ".sqi");
  for (int k = 1; k <= 6; ++k) {
    FaultInjectingIo faulty;
    faulty.FailCalls(IoOp::kWrite, k, 1, EIO);
    bool sorted = true;
    {
      ScopedFileIo use(faulty);
      SquishBase b;
      b.SetPath(base);
      ASSERT_EQ(b.Open(), 0);
      sorted = b.SortMsgs(kSortByDate);
      if (!sorted) {
        EXPECT_NE(b.last_error(), 0);
      }
    }
    if (sorted) break;  // fewer writes than k
    EXPECT_EQ(testing::GetBytes(base + ".sqd"), sqd) << "write " << k;
    EXPECT_EQ(testing::GetBytes(base + ".sqi"), sqi) << "write " << k;
  }
}

// A record that names no message would keep a number the renumbering hands out again.
TEST(SquishSort, ABaseWithADamagedRecordIsNotSorted) {
  TempDir dir;
  const std::string base = SortBase(dir);
  auto sqi = testing::GetBytes(base + ".sqi");
  StoreLE32(&sqi[12], 0);  // record 2 names offset 0
  testing::PutBytes(base + ".sqi", sqi);
  const auto sqd = testing::GetBytes(base + ".sqd");
  SquishBase b;
  b.SetPath(base);
  ASSERT_EQ(b.Open(), 0);
  EXPECT_FALSE(b.SortMsgs(kSortByDate));
  EXPECT_EQ(b.last_error(), kSquishCorrupt);
  EXPECT_EQ(testing::GetBytes(base + ".sqd"), sqd);
  EXPECT_EQ(testing::GetBytes(base + ".sqi"), sqi);
}

}  // namespace
}  // namespace velmora
