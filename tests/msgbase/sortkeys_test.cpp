// Sort keys: the key of every mode, the byte order of text keys, the stable order of
// equal keys, mode 4 sorting as mode 0, and a whole base sorted and renumbered.
#include "msgbase/sortkeys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "msgbase/memory_base.h"

namespace velmora {
namespace {

TEST(SortKeys, SubjectKeyDropsOneReplyPrefix) {
  const struct {
    const char* subject;
    const char* key;
  } cases[] = {
      {"RE: X", "X"},       {"Re:X", "X"},         {"re X", "X"},
      {"rE:  X", " X"},     {"Report", "port"},    {"RE", ""},
      {"Re: Re: X", "Re: X"}, {"X", "X"},          {"", ""},
      {"R", "R"},           {" Re: X", " Re: X"},  {"Re:", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(SubjectSortKey(c.subject), c.key) << c.subject;
}

std::vector<int32_t> SortedNumbers(SortKeyCollection& keys) {
  std::vector<int32_t> out;
  for (const SortKeyItem& item : keys.Sorted()) out.push_back(item.MsgNum);
  return out;
}

TEST(SortKeys, TextKeysCompareUnsignedBytesAndPrefixesFirst) {
  SortKeyCollection keys(kSortBySubject);
  const char* texts[] = {"b", "\x80", "ab", "a", "", "B", "a"};  // 80h is CP866 capital A
  int32_t n = 1;
  for (const char* t : texts) keys.Insert({.MsgNum = n, .Ordinal = n, .Text = t, .Number = 0}), ++n;
  // "" < "B" < "a" (#4) < "a" (#7) < "ab" < "b" < 80h: equal keys keep their order.
  EXPECT_EQ(SortedNumbers(keys), (std::vector<int32_t>{5, 6, 4, 7, 3, 1, 2}));
  const SortKeyItem& a = keys.Sorted()[2];
  EXPECT_EQ(keys.Compare(a, a), 1);  // never 0
}

TEST(SortKeys, NumericModesCompareSignedNumbers) {
  for (uint8_t mode : {kSortByDate, kSortByRead, uint8_t{9}}) {
    SortKeyCollection keys(mode);
    EXPECT_FALSE(keys.TextKeys());
    const int32_t numbers[] = {5, -1, 0, 5, 100000};
    int32_t n = 1;
    for (int32_t v : numbers) keys.Insert({.MsgNum = n, .Ordinal = n, .Text = "", .Number = v}), ++n;
    EXPECT_EQ(SortedNumbers(keys), (std::vector<int32_t>{2, 3, 1, 4, 5})) << +mode;
  }
}

TEST(SortKeys, FifthChoiceSortsBySender) {
  SortKeyCollection keys(kSortFifthChoice);
  EXPECT_EQ(keys.SortMode(), kSortByFrom);
  EXPECT_TRUE(keys.TextKeys());
}

// A base whose messages order differently under every mode.
void AddMixedMessages(MemoryBase& base) {
  base.Add({.num = 1, .from = "carl", .to = "Bob", .subj = "Re: beta", .reply_to = 0,
            .reply_first = 3, .read = false, .date_key = 300});
  base.Add({.num = 3, .from = "Ann", .to = "dora", .subj = "alpha", .reply_to = 1,
            .reply_next = 40, .read = true, .date_key = -5});
  base.Add({.num = 4, .from = "\xa0nna", .to = "ann", .subj = "Beta", .read = false,
            .date_key = 200});
  base.Add({.num = 7, .from = "bert", .to = "Carl", .subj = "RE:Alpha", .read = true,
            .date_key = 100});
}

std::vector<std::string> SubjectsAfterSort(uint8_t mode) {
  MemoryBase base;
  AddMixedMessages(base);
  EXPECT_TRUE(base.SortMsgs(mode));
  std::vector<std::string> subjects;
  for (base.SeekMsg(1); base.MsgFound(); base.SeekNext()) {
    base.ReadHeader(true);
    subjects.push_back(base.GetSubj());
  }
  EXPECT_EQ(base.Numbers(), (std::vector<int32_t>{1, 2, 3, 4})) << "renumbered from 1";
  return subjects;
}

TEST(SortKeys, EveryModeOrdersAWholeBase) {
  using V = std::vector<std::string>;
  const struct {
    uint8_t mode;
    V want;
  } cases[] = {
      // Upper-cased senders ANN, BERT, CARL, then CP866 "АNNA" (80h) last.
      {kSortByFrom, {"alpha", "RE:Alpha", "Re: beta", "Beta"}},
      {kSortFifthChoice, {"alpha", "RE:Alpha", "Re: beta", "Beta"}},
      {kSortByTo, {"Beta", "Re: beta", "RE:Alpha", "alpha"}},
      // Case-sensitive after the prefix: "Alpha" < "Beta" < "alpha" < "beta".
      {kSortBySubject, {"RE:Alpha", "Beta", "alpha", "Re: beta"}},
      {kSortByDate, {"alpha", "RE:Alpha", "Beta", "Re: beta"}},
      // Read messages first, each group in its previous order.
      {kSortByRead, {"alpha", "RE:Alpha", "Re: beta", "Beta"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SubjectsAfterSort(c.mode), c.want) << +c.mode;
}

TEST(SortKeys, SortKeepsReplyLinksInsideTheBase) {
  MemoryBase base;
  AddMixedMessages(base);
  ASSERT_TRUE(base.SortMsgs(kSortByDate));  // 3 -> 1, 7 -> 2, 4 -> 3, 1 -> 4
  const MemoryMsg* old3 = base.Find(1);
  ASSERT_NE(old3, nullptr);
  EXPECT_EQ(old3->subj, "alpha");
  EXPECT_EQ(old3->reply_to, 4);    // was 1
  EXPECT_EQ(old3->reply_next, 0);  // 40 is no message of the base
  EXPECT_EQ(base.Find(4)->reply_first, 1);  // was 3
}

}  // namespace
}  // namespace velmora
