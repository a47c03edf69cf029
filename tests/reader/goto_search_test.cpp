// Going to a position and to a message number, the search and the bulk marks over
// MemoryBase: the go-to table (counted by a base that counts its steps), jumps that keep
// the counters unless they land exactly, the search's cases (empty texts, whole words
// at any occurrence, backward over the whole area, Cyrillic in any case, the header
// tested before the text is read, a cancel), MarkAll, inverting twice, the thread marks.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/textlines.h"
#include "msgbase/memory_base.h"
#include "msgbase/vieworder.h"
#include "reader/goto_msg.h"
#include "reader/mark_menu.h"
#include "reader/search_msgs.h"
#include "setup/area_list.h"
#include "shell/area_context.h"

namespace velmora {
namespace {

// A base that counts the single steps its seeks take and the texts it reads.
class CountingBase : public MemoryBase {
 public:
  // Only StepNext and StepPrev raise this, so a seek that lands directly on a message leaves it
  // unchanged.
  int steps = 0;
  int texts = 0;
  void ReadText() override {
    ++texts;
    MemoryBase::ReadText();
  }

 protected:
  // Counts first and then hands the move to MemoryBase, so positions stay exactly those of the
  // plain base.
  void StepNext() override {
    ++steps;
    MemoryBase::StepNext();
  }
  void StepPrev() override {
    ++steps;
    MemoryBase::StepPrev();
  }
};

// Numbers run from 1 to n without gaps, so a message's number is also its position; n = 0 leaves
// the base empty.
void Fill(MemoryBase& b, int n) {
  for (int i = 1; i <= n; ++i) b.Add({.num = i, .from = "From " + std::to_string(i), .text = "Text\r"});
}

// The area's counters as they would stand on message `at`.
void StandOn(MsgBase& b, AreaItem& area, int32_t at) {
  // Both counters are rebuilt from the base by walking it. With 1000 messages and `at` = 10, Total
  // becomes 1000 and UnreadCount 990.
  area.Total = 0;
  area.UnreadCount = 0;
  for (b.SeekMsg(-1); b.MsgFound(); b.SeekNext()) {
    ++area.Total;
    if (b.GetMsgNum() > at) ++area.UnreadCount;
  }
  // The walk above has run off the end, so the base must be put back on `at` before the test
  // starts.
  b.SeekMsg(at);
}

TEST(GotoMsgTest, PositionsFromTheNearestStart) {
  struct Case {
    const char* name;
    int total, at, n;
    int32_t landed;  // 0: on `at` still
    int steps;       // single steps of the walk (-1: not checked)
  };
  const Case cases[] = {
      {"above the total goes to the last", 1000, 10, 5000, 1000, 0},
      {"the current position", 1000, 10, 10, 10, 0},
      {"990 from the 10th: back from the last", 1000, 10, 990, 990, 10},
      {"15 from the 10th: forward from here", 1000, 10, 15, 15, 5},
      {"negative does nothing", 1000, 10, -3, 0, 0},
      {"zero does nothing", 1000, 10, 0, 0, 0},
      {"an empty area", 0, 0, 5, 0, 0},
  };
  for (const Case& c : cases) {
    CountingBase b;
    Fill(b, c.total);
    AreaItem area;
    StandOn(b, area, c.at);
    const int32_t unread = area.UnreadCount;
    // StandOn has just walked the whole area; without this reset its steps would be added to those
    // of the jump.
    b.steps = 0;
    GotoMsgPosition(b, area, c.n);
    // A position that does nothing must leave the unread counter too. The message number is
    // compared only when there are messages, since an empty base has no current one.
    if (c.landed == 0) {
      EXPECT_EQ(area.UnreadCount, unread) << c.name;
      if (c.total > 0) {
        EXPECT_EQ(b.GetMsgNum(), c.at) << c.name;
      }
      continue;
    }
    ASSERT_TRUE(b.MsgFound()) << c.name;
    EXPECT_EQ(b.GetMsgNum(), c.landed) << c.name;
    // This holds because Fill leaves no gaps: landing on 990 of 1000 leaves 10 unread.
    EXPECT_EQ(area.UnreadCount, c.total - c.landed) << c.name;
    if (c.steps >= 0) {
      EXPECT_EQ(b.steps, c.steps) << c.name;
    }
  }
}

// A leading $ means hexadecimal and outer blanks are ignored. Bad or empty text gives 0, which
// GotoMsgPosition treats as nothing to do.
TEST(GotoMsgTest, TheDialogTextAsANumber) {
  EXPECT_EQ(ParseMsgPosition("15"), 15);
  EXPECT_EQ(ParseMsgPosition(" 7 "), 7);
  EXPECT_EQ(ParseMsgPosition("$10"), 16);
  EXPECT_EQ(ParseMsgPosition("abc"), 0);
  EXPECT_EQ(ParseMsgPosition("12x"), 0);
  EXPECT_EQ(ParseMsgPosition(""), 0);
}

// The result is the signed count of messages walked, not a difference of numbers. From 5 to 9 the
// walk passes 6, 8 and 9, giving 3; from 9 back to 2 it gives -5, and UnreadCount rises from 0 to
// 5. The -99 makes an empty result fail the comparison.
TEST(StepToMsgTest, LandsExactlyOrKeepsEverything) {
  MemoryBase b;
  for (int i : {1, 2, 3, 5, 6, 8, 9}) b.Add({.num = i, .from = "F", .subj = i % 2 != 0 ? "Odd" : "Even"});
  AreaItem area;
  StandOn(b, area, 5);
  EXPECT_EQ(StepToMsg(b, area, 9).value_or(-99), 3);
  EXPECT_EQ(area.UnreadCount, 0);
  EXPECT_EQ(StepToMsg(b, area, 2).value_or(-99), -5);
  EXPECT_EQ(area.UnreadCount, 5);
  // A target that is gone (4) or past the end (40): the base and the counters stay.
  for (int32_t gone : {4, 40, -1}) {
    EXPECT_FALSE(StepToMsg(b, area, gone).has_value()) << gone;
    EXPECT_EQ(b.GetMsgNum(), 2) << gone;
    EXPECT_EQ(area.UnreadCount, 5) << gone;
  }
}

TEST(StepToMsgTest, FollowsTheViewOrderDirection) {
  // Subjects that sort the higher number first: in the view order 4 comes before 3.
  MemoryBase b;
  b.Add({.num = 1, .from = "F", .subj = "A"});
  b.Add({.num = 2, .from = "F", .subj = "C"});
  b.Add({.num = 3, .from = "F", .subj = "D"});
  b.Add({.num = 4, .from = "F", .subj = "B"});
  AreaItem area;
  // Runs before the order is switched on, so it counts by number; the UnreadCount it leaves is
  // replaced below.
  StandOn(b, area, 1);
  // The two tables must stay inverses: Entries lists the numbers in order, and ByNumber gives the
  // zero-based place of each number. Message 4 is in place 1, so the fourth value of ByNumber is
  // 1.
  b.ViewOrder.Entries = {1, 4, 2, 3};
  b.ViewOrder.ByNumber = {0, 2, 3, 1};
  b.ViewOrder.First = 1;
  b.ViewOrder.Last = 4;
  b.ViewOrder.Total = 4;
  b.ViewOrderActive = true;
  b.SeekMsg(3);
  ASSERT_EQ(b.GetMsgNum(), 3);
  area.UnreadCount = 0;  // the last in the order in use
  // 4 has a higher number but comes before 3 in the order: the walk goes back.
  EXPECT_EQ(StepToMsg(b, area, 4).value_or(-99), -2);
  EXPECT_EQ(b.GetMsgNum(), 4);
  // The walk from 3 passes 2 and reaches 4, so two messages now follow the current one in the
  // order.
  EXPECT_EQ(area.UnreadCount, 2);
}

// The numbers have a gap at 5, and 9 is deleted, so a backward search over the area has to start
// its matches at 6.
MemoryBase& SearchBase(MemoryBase& b) {
  b.Add({.num = 1, .from = "Ann", .to = "All", .subj = "Hello", .text = "Nothing here\r"});
  b.Add({.num = 2, .from = "Bob", .to = "All", .subj = "WORDS", .text = "WORDS WORD\r"});
  b.Add({.num = 3, .from = "Cid", .to = "All", .subj = "Plain", .text = "first\rA WORD.\r"});
  b.Add({.num = 4, .from = "Dan", .to = "All", .subj = "Cyr", .text = "\xAF\xE0\xA8\xA2\xA5\xE2 \xAC\xA8\xE0\r"});
  b.Add({.num = 6, .from = "Eve", .to = "All", .subj = "Tail", .text = "ends with WORD\r"});
  b.Add({.num = 9, .from = "Gone", .subj = "Deleted", .deleted = true});
  return b;
}

// The header text comes before the body text, and flags, direction and scope share one type, so
// swapped arguments still compile.
SearchOptions Opts(std::string header, std::string body, uint32_t flags, uint32_t dir, uint32_t scope) {
  return SearchOptions{std::move(header), std::move(body), flags, dir, scope};
}

TEST(SearchTest, TheCasesOfASearch) {
  struct Case {
    const char* name;
    int32_t at;
    SearchOptions o;
    bool found;
    int32_t num;
    int32_t line;
  };
  const Case cases[] = {
      {"empty texts match the next message", 2, Opts(" ", "", 0, kSearchForward, kScopeFromCurrent), true, 3, 0},
      {"a whole word after a longer one", 1, Opts("", "WORD", kSearchWholeWords, kSearchForward, kScopeFromCurrent),
       true, 2, 1},
      {"a whole word before a full stop", 2, Opts("", "WORD", kSearchWholeWords, kSearchForward, kScopeFromCurrent),
       true, 3, 2},
      {"a whole word that ends the line", 3, Opts("", "word", kSearchWholeWords, kSearchForward, kScopeFromCurrent),
       true, 6, 1},
      {"only a longer word: not found", 1, Opts("", "WORDSX", 0, kSearchForward, kScopeArea), false, 0, 0},
      {"whole words in the header", 1, Opts("WORDS", "", kSearchWholeWords, kSearchForward, kScopeArea), true, 2, 0},
      {"backward over the whole area", 1, Opts("", "", 0, kSearchBackward, kScopeArea), true, 6, 0},
      {"Cyrillic in any case", 1,
       Opts("", "\x8F\x90\x88\x82\x85\x92", 0, kSearchForward, kScopeArea), true, 4, 1},
      {"Cyrillic with case: not found", 1,
       Opts("", "\x8F\x90\x88\x82\x85\x92", kSearchCase, kSearchForward, kScopeArea), false, 0, 0},
      {"backward from the current one", 6, Opts("Bob", "", 0, kSearchBackward, kScopeFromCurrent), true, 2, 0},
      {"this message only", 3, Opts("", "a word", 0, kSearchForward, kScopeMessage), true, 3, 2},
  };
  for (const Case& c : cases) {
    // Each case gets its own base and area, because a search moves the current message.
    MemoryBase b;
    SearchBase(b);
    AreaItem area;
    StandOn(b, area, c.at);
    (void)b.WriteLastRead(c.at, LastReadKey(area.BaseType));
    const SearchRun run = RunSearch(b, area, c.o, {}, {});
    EXPECT_EQ(run.found, c.found) << c.name;
    if (!c.found) continue;
    EXPECT_EQ(b.GetMsgNum(), c.num) << c.name;
    EXPECT_EQ(run.lineNo, c.line) << c.name;
    // The expected position is the number of messages after the hit, the same measure as
    // UnreadCount.
    int32_t after = 0;
    for (int32_t n : b.Numbers()) after += n > c.num ? 1 : 0;
    EXPECT_EQ(run.position, after) << c.name;
  }
}

// Offsets count from 0. In "WORDS WORD" the hit at 0 is refused because S follows, and the search
// goes on to 6. In "XWORD WORDX" both hits touch an X, so whole words find nothing.
TEST(SearchTest, FindOccurrenceTakesAnyOccurrenceThatPasses) {
  EXPECT_EQ(FindOccurrence("WORDS WORD", "WORD", true), 6u);
  EXPECT_EQ(FindOccurrence("WORDS", "WORD", true), std::string::npos);
  EXPECT_EQ(FindOccurrence("A WORD.", "WORD", true), 2u);
  EXPECT_EQ(FindOccurrence("XWORD WORDX", "WORD", true), std::string::npos);
  EXPECT_EQ(FindOccurrence("XWORD WORDX", "WORD", false), 1u);
}

TEST(SearchTest, TheTextIsReadOnlyWhenTheHeaderMatches) {
  CountingBase b;
  Fill(b, 20);
  // Uses number 15, which Fill has already given out, so the wanted header sits among others that
  // don't match.
  b.Add({.num = 15, .from = "Wanted", .text = "needle\r"});
  AreaItem area;
  StandOn(b, area, 1);
  // Drops whatever the setup read, leaving only the texts read by RunSearch.
  b.texts = 0;
  const SearchRun run = RunSearch(b, area, Opts("Wanted", "needle", 0, kSearchForward, kScopeArea), {}, {});
  EXPECT_TRUE(run.found);
  EXPECT_EQ(b.GetMsgNum(), 15);
  EXPECT_EQ(b.texts, 1);
}

TEST(SearchTest, CancelGoesBackToTheLastReadMessage) {
  MemoryBase b;
  Fill(b, 30);
  AreaItem area;
  StandOn(b, area, 7);
  (void)b.WriteLastRead(7, LastReadKey(area.BaseType));
  SearchHooks hooks;
  hooks.cancelled = [] { return true; };
  // No message holds "absent", so `found` alone would prove nothing; `cancelled` tells the two
  // endings apart.
  const SearchRun run = RunSearch(b, area, Opts("", "absent", 0, kSearchForward, kScopeArea), {}, hooks);
  EXPECT_FALSE(run.found);
  EXPECT_TRUE(run.cancelled);
  EXPECT_EQ(b.GetMsgNum(), 7);
  // Back on 7 of 30, both values stand for the 23 messages that follow.
  EXPECT_EQ(run.position, area.UnreadCount);
}

// Copies the marks in their stored order, so the comparisons below check the order as well as the
// contents.
std::vector<int32_t> Marks(const AreaItem& a) {
  std::vector<int32_t> out;
  for (int32_t i = 0; i < a.MarkedMsgs.Count(); ++i) out.push_back(a.MarkedMsgs.LongAt(i));
  return out;
}

TEST(MarkTest, MarkAllInvertAndTheThread) {
  MemoryBase b;
  SearchBase(b);
  AreaItem area;
  StandOn(b, area, 3);
  // With markAll a match is marked and the search goes on to the end, which is why `found` stays
  // false although three messages match.
  const SearchRun run =
      RunSearch(b, area, Opts("", "WORD", kSearchWholeWords, kSearchForward, kScopeArea), {.markAll = true}, {});
  EXPECT_FALSE(run.found);
  EXPECT_EQ(Marks(area), (std::vector<int32_t>{2, 3, 6}));

  AreaContext ctx;
  auto owned = std::make_unique<MemoryBase>();
  // Moving the unique_ptr into the context doesn't move the object, so this reference stays valid.
  MemoryBase& base = *owned;
  SearchBase(base);
  base.Add({.num = 1, .from = "Ann", .reply_first = 3});
  base.Add({.num = 3, .from = "Cid", .reply_to = 1, .reply_first = 5, .text = "first\rA WORD.\r"});
  // The links form a ring, 1 to 3 to 5 and back to 1, so the thread walk has to stop at a message
  // it has already met.
  base.Add({.num = 5, .from = "Fay", .reply_to = 3, .reply_first = 1});  // back to the root
  ctx.Base = std::move(owned);
  ctx.Area = &area;
  StandOn(base, area, 4);
  area.MarkedMsgs.DeleteAll();
  area.MarkedMsgs.InsertLong(2);
  area.MarkedMsgs.InsertLong(6);
  // The marks 2 and 6 turn into 1, 3, 4 and 5; the deleted 9 isn't marked. Inverting again
  // restores the first set, and the base must still stand on 4.
  ApplyMarkCommand(ctx, kMarkInvert);
  EXPECT_EQ(Marks(area), (std::vector<int32_t>{1, 3, 4, 5}));
  ApplyMarkCommand(ctx, kMarkInvert);
  EXPECT_EQ(Marks(area), (std::vector<int32_t>{2, 6}));
  EXPECT_EQ(base.GetMsgNum(), 4);
  ApplyMarkCommand(ctx, kMarkClear);
  // Starting from the last reply checks that the thread is also followed upwards to its root.
  base.SeekMsg(5);
  ApplyMarkCommand(ctx, kMarkThread);
  EXPECT_EQ(Marks(area), (std::vector<int32_t>{1, 3, 5}));
  EXPECT_EQ(base.GetMsgNum(), 5);
  // Adds to the existing marks from the current message on: 5 is already marked and isn't doubled,
  // 6 is new.
  ApplyMarkCommand(ctx, kMarkToLast);
  EXPECT_EQ(Marks(area), (std::vector<int32_t>{1, 3, 5, 6}));
  ApplyMarkCommand(ctx, kMarkAll);
  EXPECT_EQ(Marks(area), (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
  // Detaches the local area, so the context holds no pointer to it when it is destroyed.
  ctx.Area = nullptr;
}

}  // namespace
}  // namespace velmora
