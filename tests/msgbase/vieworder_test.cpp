// The subject view order: building it from the lastread message on, walking it with the
// shared seeks in both directions and past either end, numbers above 65535, messages
// that vanish after it was built, and dropping it again.
#include "msgbase/vieworder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "msgbase/memory_base.h"
#include "msgbase/sortkeys.h"

namespace velmora {
namespace {

constexpr int32_t kKey = 7;

// Messages 1 to 3 (read), then the lastread message 4 "Z" and the unread 5 "B",
// 6 "Re: A", 7 "A", each number plus `offset`.
class ViewOrderTest : public ::testing::TestWithParam<int32_t> {
 protected:
  void SetUp() override {
    const int32_t o = GetParam();
    base_.Add({.num = o + 1, .subj = "M"});
    base_.Add({.num = o + 2, .subj = "N"});
    base_.Add({.num = o + 3, .subj = "O"});
    base_.Add({.num = o + 4, .subj = "Z"});
    base_.Add({.num = o + 5, .subj = "B"});
    base_.Add({.num = o + 6, .subj = "Re: A"});
    base_.Add({.num = o + 7, .subj = "A"});
    EXPECT_EQ(base_.WriteLastRead(o + 4, kKey), 0);
    area_.lastread_key = kKey;
    area_.total = 7;
    area_.unread = 3;
    base_.Owner = &area_;
  }
  int32_t N(int32_t n) const { return GetParam() + n; }
  std::vector<int32_t> Ns(std::vector<int32_t> v) const {
    for (int32_t& n : v) n += GetParam();
    return v;
  }
  // The numbers reached by `steps` moves in one direction from where the base stands.
  std::vector<int32_t> Walk(bool forward, int steps) {
    std::vector<int32_t> seen;
    for (int i = 0; i < steps; ++i) {
      if (forward) base_.SeekNext(); else base_.SeekPrev();
      if (!base_.MsgFound()) break;
      seen.push_back(base_.GetMsgNum());
    }
    return seen;
  }

  MemoryBase base_;
  MemoryArea area_;
};

TEST_P(ViewOrderTest, BuildsTheOrderOfTheExample) {
  ASSERT_TRUE(BuildSubjectOrder(base_));
  EXPECT_TRUE(base_.ViewOrderActive);
  // Keys Z, B, A, A: 6 loses its reply prefix and comes before 7 by collection order.
  EXPECT_EQ(base_.ViewOrder.Entries, Ns({6, 7, 5, 4}));
  EXPECT_EQ(base_.ViewOrder.First, N(4));
  EXPECT_EQ(base_.ViewOrder.Last, N(7));
  EXPECT_EQ(base_.ViewOrder.ReadCount, 4);
  EXPECT_EQ(base_.ViewOrder.Total, 7);
  EXPECT_EQ(base_.ViewOrder.Bytes(), 16);  // four 32-bit entries
  EXPECT_EQ(base_.GetMsgNum(), N(6));
  EXPECT_EQ(base_.ReadLastRead(kKey), N(6));  // the first entry is written at once
}

TEST_P(ViewOrderTest, WalksForwardAndOnPastTheLastEntry) {
  ASSERT_TRUE(BuildSubjectOrder(base_));
  base_.Add({.num = N(9), .subj = "new"});  // arrived after the order was built
  EXPECT_EQ(Walk(true, 10), Ns({7, 5, 4, 9}));
}

TEST_P(ViewOrderTest, WalksBackAndOnBeforeTheFirstEntry) {
  ASSERT_TRUE(BuildSubjectOrder(base_));
  base_.SeekMsg(N(4));  // the last entry
  EXPECT_EQ(Walk(false, 10), Ns({5, 7, 6, 3, 2, 1}));
}

TEST_P(ViewOrderTest, NumberOrderMovesEnterTheOrderAtItsEnds) {
  ASSERT_TRUE(BuildSubjectOrder(base_));
  base_.SeekMsg(N(3));  // below First: number order up to First, then the first entry
  EXPECT_EQ(Walk(true, 2), Ns({6, 7}));
  base_.Add({.num = N(9), .subj = "new"});
  base_.SeekMsg(N(9));  // above Last: number order down to Last, then the last entry
  EXPECT_EQ(Walk(false, 2), Ns({4, 5}));
}

TEST_P(ViewOrderTest, SeekFirstAndHighest) {
  ASSERT_TRUE(BuildSubjectOrder(base_));
  base_.SeekMsg(-1);  // First is not 1: the first message in number order
  EXPECT_EQ(base_.GetMsgNum(), N(1));
  base_.SeekMsg(-2);  // the highest number is still Last: the last entry
  EXPECT_EQ(base_.GetMsgNum(), N(4));
  base_.Add({.num = N(9), .subj = "new"});
  base_.SeekMsg(-2);  // a newer message: the highest one
  EXPECT_EQ(base_.GetMsgNum(), N(9));
}

TEST_P(ViewOrderTest, VanishedNumbersAreNeverLandedOn) {
  ASSERT_TRUE(BuildSubjectOrder(base_));
  base_.Remove(N(7));  // deleted by another program after the order was built
  base_.SeekMsg(N(6));
  EXPECT_EQ(Walk(true, 10), Ns({5, 4}));  // the vanished entry is passed by
  base_.SeekMsg(N(4));
  EXPECT_EQ(Walk(false, 10), Ns({5, 6, 3, 2, 1}));
  base_.SeekMsg(N(7));  // a seek on it goes on in number order
  EXPECT_FALSE(base_.MsgFound());
  base_.Add({.num = N(8), .subj = "new"});
  base_.SeekMsg(N(7));
  EXPECT_TRUE(base_.MsgFound());
  EXPECT_EQ(base_.GetMsgNum(), N(8));
}

INSTANTIATE_TEST_SUITE_P(Numbers, ViewOrderTest, ::testing::Values(0, 70000),
                         [](const auto& info) {
                           return info.param ? std::string("Above65535")
                                             : std::string("Small");
                         });

// Many subjects with shared prefixes, reply prefixes, high bytes and duplicates: the
// order is the one SortKeyCollection gives, and after a jump to any entry the next step
// goes to the entry after it.
TEST(ViewOrder, LargeOrderMatchesTheSortKeysAndStepsRightAfterAJump) {
  MemoryBase base;
  MemoryArea area;
  SortKeyCollection reference(kSortBySubject);
  uint32_t seed = 12345;
  const char* const kHeads[] = {"Re: ", "RE:", "re ", "", "\xe0\xa0", "Re:Re: "};
  for (int32_t n = 1; n <= 600; ++n) {
    seed = seed * 1103515245u + 12345u;
    const std::string subj = std::string(kHeads[(seed >> 8) % 6]) + "topic " +
                             std::to_string((seed >> 12) % 40) + std::string((seed >> 20) % 3, 'x');
    base.Add({.num = n * 3, .subj = subj});
    reference.Insert(SortKeyItem{n * 3, n, SubjectSortKey(subj), 0});
  }
  ASSERT_EQ(base.WriteLastRead(0, kKey), 0);
  area.lastread_key = kKey;
  area.total = 600;
  area.unread = 600;
  base.Owner = &area;
  ASSERT_TRUE(BuildSubjectOrder(base));
  std::vector<int32_t> expected;
  for (const SortKeyItem& item : reference.Sorted()) expected.push_back(item.MsgNum);
  ASSERT_EQ(base.ViewOrder.Entries, expected);
  for (size_t i = 0; i + 1 < expected.size(); i += 37) {
    base.SeekMsg(expected[i]);
    base.SeekNext();
    EXPECT_EQ(base.GetMsgNum(), expected[i + 1]) << i;
    base.SeekMsg(expected[i + 1]);
    base.SeekPrev();
    EXPECT_EQ(base.GetMsgNum(), expected[i]) << i;
  }
}

TEST(ViewOrder, SeekFirstLandsOnTheFirstEntryWhenFirstIsOne) {
  MemoryBase base;
  MemoryArea area;
  base.Add({.num = 1, .subj = "Z"});
  base.Add({.num = 2, .subj = "A"});
  EXPECT_EQ(base.WriteLastRead(1, 0), 0);
  area.total = 2;
  area.unread = 1;
  base.Owner = &area;
  ASSERT_TRUE(BuildSubjectOrder(base));
  base.SeekMsg(2);
  base.SeekMsg(-1);
  EXPECT_EQ(base.GetMsgNum(), 2);
}

TEST(ViewOrder, ArrayHoldsEverythingCollectedWhateverTheUnreadCounter) {
  MemoryBase base;
  MemoryArea area;  // a stale counter: nothing unread, total 0
  for (int32_t n = 1; n <= 300; ++n) base.Add({.num = n, .subj = std::to_string(1000 - n)});
  base.Owner = &area;
  ASSERT_TRUE(BuildSubjectOrder(base));
  ASSERT_EQ(base.ViewOrder.Count(), 300);
  EXPECT_EQ(base.ViewOrder.Entries.front(), 300);
  EXPECT_EQ(base.ViewOrder.Entries.back(), 1);
}

TEST(ViewOrder, NothingToBuild) {
  MemoryBase base;
  base.Add({.num = 1, .subj = "A"});
  EXPECT_FALSE(BuildSubjectOrder(base));  // no area
  MemoryArea area;
  base.Owner = &area;
  EXPECT_EQ(base.WriteLastRead(5, 0), 0);  // nothing from the lastread number on
  EXPECT_FALSE(BuildSubjectOrder(base));
  EXPECT_FALSE(base.ViewOrderActive);
}

TEST(ViewOrder, DropRecountsOnlyAnActiveOrder) {
  MemoryBase base;
  MemoryArea area;
  for (int32_t n = 1; n <= 5; ++n) base.Add({.num = n, .subj = "S"});
  EXPECT_EQ(base.WriteLastRead(2, 0), 0);
  area.unread = 99;
  base.Owner = &area;
  DropViewOrder(base);
  EXPECT_EQ(area.unread, 99);  // no order: nothing recounted
  ASSERT_TRUE(BuildSubjectOrder(base));
  EXPECT_EQ(base.WriteLastRead(4, 0), 0);
  DropViewOrder(base);
  EXPECT_FALSE(base.ViewOrderActive);
  EXPECT_TRUE(base.ViewOrder.Entries.empty());
  EXPECT_EQ(area.unread, 1);  // only 5 is after the lastread message 4
  base.SeekMsg(2);
  base.SeekNext();
  EXPECT_EQ(base.GetMsgNum(), 3);  // number order again
}

}  // namespace
}  // namespace velmora
