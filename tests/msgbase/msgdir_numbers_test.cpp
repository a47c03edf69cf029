// File names to message numbers, and the number set's neighbours and counts.
#include <gtest/gtest.h>

#include "msgbase/msgdir/msgdir_numbers.h"

namespace velmora::msgdir {
namespace {

// A result of 0 means the name is not a message file, so 0.msg itself has to be refused. A padded
// number is refused too: 07.msg gives 0 where 7.MSG gives 7.
TEST(MsgNumberOfName, TakesDecimalNamesUpTo65535InAnyCase) {
  const struct {
    const char* name;
    int32_t num;
  } cases[] = {
      {"1.msg", 1},       {"7.MSG", 7},         {"64000.msg", 64000},  // kept: below 65536
      {"65535.Msg", 65535}, {"65536.msg", 0},     // refused: reply fields are 16-bit
      {"99999.msg", 0},   {"123456.msg", 0},    {"abc.msg", 0},
      {"0.msg", 0},       {"07.msg", 0},        {"1.txt", 0},
      {"1.msgx", 0},      {".msg", 0},          {"1", 0},
      {"$10.msg", 0},     {"-3.msg", 0},        {"lastread", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(MsgNumberOfName(c.name), c.num) << c.name;
}

TEST(MsgNumberSet, FindsNeighboursAndCountsAbove) {
  MsgNumberSet s;
  for (int32_t n : {64000, 7, 1, 7, 30}) s.Insert(n);  // any order, 7 twice
  EXPECT_EQ(s.Count(), 4u);
  EXPECT_EQ(s.High(), 64000);
  EXPECT_EQ(s.Next(0), 1);
  // The start number need not be in the set: 2 leads up to 7. A result of 0 means no neighbour on
  // that side.
  EXPECT_EQ(s.Next(2), 7);
  EXPECT_EQ(s.Next(64000), 0);
  EXPECT_EQ(s.Prev(1), 0);
  EXPECT_EQ(s.Prev(30), 7);
  EXPECT_EQ(s.Prev(70000), 64000);
  EXPECT_EQ(s.CountAbove(0), 4u);
  // Strictly above: 7 itself is left out, so 30 and 64000 remain.
  EXPECT_EQ(s.CountAbove(7), 2u);
  EXPECT_EQ(s.CountAbove(64000), 0u);
  s.Erase(30);
  // 31 was never inserted, so erasing it must leave the count at 3.
  s.Erase(31);
  EXPECT_FALSE(s.Contains(30));
  EXPECT_TRUE(s.Contains(7));
  EXPECT_EQ(s.Count(), 3u);
  // Assign drops the earlier numbers, then sorts and merges the repeated 9.
  s.Assign({9, 3, 9, 5});
  EXPECT_EQ(s.All(), (std::vector<int32_t>{3, 5, 9}));
  s.Clear();
  EXPECT_EQ(s.High(), 0);
}

}  // namespace
}  // namespace velmora::msgdir
