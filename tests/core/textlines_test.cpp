// Text line collections (stored form, empty lines, ownership), number collections
// (order, duplicates, signs, appending in order) and the lastread key.
#include "core/textlines.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "tv/base/stream.h"

namespace velmora {
namespace {

std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
  std::vector<uint8_t> out;
  for (int v : values) out.push_back(static_cast<uint8_t>(v));
  return out;
}

TEST(TextLineCollection, RoundTripKeepsEveryLineAndEmptyLines) {
  TextLineCollection text(10, 10);
  for (const char* line : {"Hello", "", "", "--- tear", "\x8F\xE0\xA8"}) text.Insert(NewStr(line));
  TMemoryStream s;
  text.Store(s);
  // Count 5, Limit 10, Delta 10, then each line as a length byte and its bytes.
  EXPECT_EQ(s.Bytes(), Bytes({5, 0, 0, 0, 10, 0, 0, 0, 10, 0, 0, 0,
                              5, 'H', 'e', 'l', 'l', 'o', 0, 0,
                              8, '-', '-', '-', ' ', 't', 'e', 'a', 'r', 3, 0x8F, 0xE0, 0xA8}));

  s.Seek(0);
  TextLineCollection back(0, 0);
  back.Load(s);
  ASSERT_EQ(s.Status(), stOk);
  ASSERT_EQ(back.Count(), text.Count());
  for (int32_t i = 0; i < back.Count(); ++i) {
    EXPECT_NE(back.At(i), nullptr) << i;  // empty lines are items of their own
    EXPECT_EQ(back.Line(i), text.Line(i)) << i;
  }
  EXPECT_EQ(back.Line(99), "");
  // Freeing the collections releases every line, the empty ones too (LeakSanitizer).
  back.AtFree(1);
  back.FreeAll();
  EXPECT_EQ(back.Count(), 0);
}

TEST(TextLineCollection, TruncatedStoredLinesFailCleanly) {
  TextLineCollection text(4, 4);
  text.Insert(NewStr("one"));
  text.Insert(NewStr("two"));
  TMemoryStream full;
  text.Store(full);
  for (size_t cut = 0; cut < full.Bytes().size(); ++cut) {
    TMemoryStream in(std::vector<uint8_t>(full.Bytes().begin(), full.Bytes().begin() + cut));
    TextLineCollection back(0, 0);
    back.Load(in);
    EXPECT_NE(in.Status(), stOk) << cut;
    EXPECT_LT(back.Count(), 2) << cut;
  }
}

std::vector<int32_t> Numbers(const LongCollection& c) {
  std::vector<int32_t> out;
  for (int32_t i = 0; i < c.Count(); ++i) out.push_back(c.LongAt(i));
  return out;
}

TEST(LongCollection, SortsSignedNumbersAndRefusesDuplicates) {
  LongCollection c(10, 10);
  for (int32_t n : {5, 1, 3}) c.InsertLong(n);
  EXPECT_EQ(Numbers(c), (std::vector<int32_t>{1, 3, 5}));
  EXPECT_EQ(c.InsertLong(3), -1);
  EXPECT_EQ(c.InsertLong(5), -1);  // equal to the last: also refused
  EXPECT_EQ(c.Count(), 3);
  for (int32_t n : {0, -1, INT32_MAX, INT32_MIN, 4}) c.InsertLong(n);
  EXPECT_EQ(Numbers(c), (std::vector<int32_t>{INT32_MIN, -1, 0, 1, 3, 4, 5, INT32_MAX}));
  int32_t index = -1;
  EXPECT_TRUE(c.SearchLong(4, index));
  EXPECT_EQ(index, 5);
  EXPECT_FALSE(c.SearchLong(2, index));
  EXPECT_EQ(index, 4);
  EXPECT_EQ(c.IndexOf(LongCollection::ToItem(-1)), 1);
}

TEST(LongCollection, AppendingInOrderAndTheStoredForm) {
  LongCollection c(10, 10);
  for (int32_t n = -50000; n < 50000; n += 2) ASSERT_EQ(c.InsertLong(n), (n + 50000) / 2);
  EXPECT_EQ(c.Count(), 50000);
  EXPECT_EQ(c.InsertLong(-49999), 1);  // one out of order still lands in place

  LongCollection small(4, 4);
  for (int32_t n : {-2, 7}) small.InsertLong(n);
  TMemoryStream s;
  small.Store(s);
  EXPECT_EQ(s.Bytes(), Bytes({2, 0, 0, 0, 4, 0, 0, 0, 4, 0, 0, 0,
                              0xFE, 0xFF, 0xFF, 0xFF, 7, 0, 0, 0, 0}));
  s.Seek(0);
  LongCollection back(0, 0);
  back.Load(s);
  EXPECT_EQ(s.Status(), stOk);
  EXPECT_EQ(Numbers(back), (std::vector<int32_t>{-2, 7}));
}

TEST(NewLong, HoldsTheNumber) {
  int32_t* p = NewLong(-7);
  EXPECT_EQ(*p, -7);
  DisposeLong(p);
}

TEST(LastReadKey, JamUsesTheNameCrcOthersTheUserNumber) {
  // Before start-up sets anything: user 0 and the CRC of the empty name.
  EXPECT_EQ(LastReadKey(1), 0);
  EXPECT_EQ(LastReadKey(kJamAreaType), -1);
  SetLastReadUserNumber(44);
  SetJamUserName("SysOp");  // A-Z lowered: CRC-32 of "sysop" without final inversion
  EXPECT_EQ(JamUserCrc(), static_cast<int32_t>(0x754FADB6u));
  struct Case {
    uint8_t area_type;
    int32_t key;
  };
  const Case cases[] = {{3, static_cast<int32_t>(0x754FADB6u)}, {1, 44}, {2, 44}, {30, 44},
                        {230, 44}};
  for (const Case& c : cases) EXPECT_EQ(LastReadKey(c.area_type), c.key) << int(c.area_type);
  SetLastReadUserNumber(0);
  SetJamUserName("");
}

}  // namespace
}  // namespace velmora
