// The thread tree and the reply list over the base's reply links: a table of thread
// shapes (no links, a tree, a chain, cycles of one, two and three messages, a sibling
// chain that loops, a reply-to at a deleted message) over MemoryBase and a real JAM
// base, each giving exactly its rows; a chain of 100,000 replies; the reply list.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/textlines.h"
#include "msgbase/factory.h"
#include "msgbase/memory_base.h"
#include "platform/temp_dir_testutil.h"
#include "reader/thread_tree.h"

namespace velmora {
namespace {

// One message of a shape: its number is its place from 1; links by number.
struct Link {
  std::string from;
  int32_t replyTo = 0, replyFirst = 0, replyNext = 0;
};

struct Shape {
  const char* name;
  std::vector<Link> msgs;
  std::vector<int32_t> removed;  // taken away after writing (another program's delete)
  int32_t from;                  // the message the thread is built from
  std::vector<std::string> rows; // expected texts, in order (UTF-8 glyphs for reading)
  std::vector<int32_t> nums;     // expected numbers
};

// The tree glyphs written as UTF-8 in the table, CP866 in the rows.
std::string Cp866Glyphs(std::string s) {
  const std::pair<const char*, char> map[] = {{"\xE2\x94\x94", kTreeCorner}, {"\xE2\x94\x80", kTreeLine},
                                              {"\xE2\x94\x82", kTreeBar}, {"\xE2\x94\x9C", kTreeTee}};
  for (const auto& [utf, cp] : map)
    for (size_t at = s.find(utf); at != std::string::npos; at = s.find(utf, at + 1)) s.replace(at, 3, 1, cp);
  return s;
}

const std::vector<Shape>& Shapes() {
  static const std::vector<Shape> shapes = {
      {"no links", {{"Ann"}}, {}, 1, {" Ann"}, {1}},
      // Root with replies A and B, A with reply C; A's name begins with blanks, which
      // must not shift C's prefix.
      {"tree",
       {{"Root", 0, 2}, {"  A", 1, 4, 3}, {"B", 1}, {"C", 2}},
       {},
       4,
       {" Root", " ├─  A", " │ └─C", " └─B"},
       {1, 2, 4, 3}},
      {"chain of three", {{"R", 0, 2}, {"A", 1, 3}, {"B", 2}}, {}, 3, {" R", " └─A", "   └─B"}, {1, 2, 3}},
      {"cycle of one", {{"Self", 1, 1, 1}}, {}, 1, {" Self"}, {1}},
      {"cycle of two", {{"A", 2, 2}, {"B", 1, 1}}, {}, 1, {" B", " └─A"}, {2, 1}},
      {"cycle of three", {{"A", 3, 2}, {"B", 1, 3}, {"C", 2, 1}}, {}, 1, {" B", " └─C", "   └─A"}, {2, 3, 1}},
      {"sibling chain that loops",
       {{"R", 0, 2}, {"A", 1, 0, 3}, {"B", 1, 0, 2}},
       {},
       2,
       {" R", " ├─A", " └─B"},
       {1, 2, 3}},
      {"reply-to at a deleted message", {{"A"}, {"B"}, {"C"}, {"D", 3}}, {3}, 4, {" D"}, {4}},
  };
  return shapes;
}

void ExpectRows(const Shape& s, const std::vector<ReplyItem>& rows) {
  ASSERT_EQ(rows.size(), s.rows.size()) << s.name;
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].Text, Cp866Glyphs(s.rows[i])) << s.name << " row " << i;
    EXPECT_EQ(rows[i].MsgNum, s.nums[i]) << s.name << " row " << i;
    // The prefix is what comes before the sender, never read back from the text.
    const std::string& from = s.msgs[static_cast<size_t>(s.nums[i] - 1)].from;
    EXPECT_EQ(rows[i].Text.substr(rows[i].PrefixLen), from) << s.name << " row " << i;
  }
}

TEST(ThreadTreeTest, ShapesOverMemoryBase) {
  for (const Shape& s : Shapes()) {
    MemoryBase b;
    int32_t n = 0;
    for (const Link& l : s.msgs)
      b.Add({.num = ++n, .from = l.from, .reply_to = l.replyTo, .reply_first = l.replyFirst, .reply_next = l.replyNext});
    for (int32_t r : s.removed) b.Remove(r);
    LongCollection marks(10, 10);
    marks.InsertLong(s.nums.back());
    const std::vector<ReplyItem> rows = BuildThreadList(b, s.from, &marks);
    ExpectRows(s, rows);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.back().Marked, 1) << s.name;
    EXPECT_EQ(b.GetMsgNum(), s.from) << s.name << ": the base stays where it stood";
  }
}

TEST(ThreadTreeTest, ShapesOverAJamBase) {
  for (const Shape& s : Shapes()) {
    velmora::testing::TempDir dir;
    const std::string spec = "J" + (dir / "area");
    std::unique_ptr<MsgBase> b;
    ASSERT_TRUE(OpenOrCreateMsgBase(spec, b));
    for (const Link& l : s.msgs) {
      b->NewMsg();
      b->SetFrom(l.from);
      b->SetTo("All");
      b->SetSubj("Thread");
      b->SetDate("12-27-26");
      b->SetTime("10:00:00");
      b->SetReplyTo(l.replyTo);
      b->SetReplyFirst(l.replyFirst);
      b->SetReplyNext(l.replyNext);
      b->SetAreaKind(AreaKind::kEcho);
      b->PutLine("Body");
      ASSERT_EQ(b->SaveNewMsg(), 0) << s.name;
    }
    for (int32_t r : s.removed) {
      b->SeekMsg(r);
      b->ReadHeader(false);
      ASSERT_EQ(b->DeleteMsg(), 0) << s.name;
    }
    ExpectRows(s, BuildThreadList(*b, s.from, nullptr));
    CloseMsgBase(b);
  }
}

TEST(ThreadTreeTest, AChainOfAHundredThousandRepliesBuildsWithoutRecursion) {
  constexpr int32_t kCount = 100000;
  MemoryBase b;
  for (int32_t i = 1; i <= kCount; ++i)
    b.Add({.num = i, .from = "N" + std::to_string(i), .reply_to = i - 1, .reply_first = i < kCount ? i + 1 : 0});
  // The last reply points back at the root: one more cycle for the climb and the growth.
  b.Add({.num = kCount, .from = "Last", .reply_to = kCount - 1, .reply_first = 1});
  const std::vector<ReplyItem> rows = BuildThreadList(b, kCount, nullptr);
  ASSERT_EQ(rows.size(), static_cast<size_t>(kCount));
  for (int32_t i = 0; i < kCount; ++i) ASSERT_EQ(rows[static_cast<size_t>(i)].MsgNum, i + 1);
  EXPECT_LE(rows.back().PrefixLen, kTreePrefixMax + 2);
  EXPECT_EQ(rows.back().Text.substr(rows.back().PrefixLen), "Last");
}

TEST(ThreadTreeTest, AWideFanKeepsLinkOrder) {
  MemoryBase b;
  b.Add({.num = 1, .from = "Root", .reply_first = 2});
  for (int32_t i = 2; i <= 50; ++i) b.Add({.num = i, .from = "R", .reply_to = 1, .reply_next = i < 50 ? i + 1 : 0});
  const std::vector<ReplyItem> rows = BuildThreadList(b, 1, nullptr);
  ASSERT_EQ(rows.size(), 50u);
  EXPECT_EQ(rows[1].Text, std::string(" ") + kTreeTee + kTreeLine + "R");
  EXPECT_EQ(rows[49].Text, std::string(" ") + kTreeCorner + kTreeLine + "R");
}

TEST(ThreadTreeTest, ReplyListHoldsRepliesThenTheNextSibling) {
  MemoryBase b;
  b.Add({.num = 1, .from = "Root", .reply_first = 2});
  b.Add({.num = 2, .from = "Ann", .reply_to = 1, .reply_first = 4, .reply_next = 3});
  b.Add({.num = 3, .from = "Bob", .reply_to = 1});
  b.Add({.num = 4, .from = "Cid", .reply_to = 2, .reply_next = 5});
  b.Add({.num = 5, .from = "Dan", .reply_to = 2, .reply_next = 2});  // loops back to the parent
  b.SeekMsg(2);
  const std::vector<ReplyItem> rows = BuildReplyList(b);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].MsgNum, 4);
  EXPECT_EQ(rows[0].MarkChar, '+');
  EXPECT_EQ(rows[1].MsgNum, 5);
  EXPECT_EQ(rows[1].MarkChar, '+');
  EXPECT_EQ(rows[2].MsgNum, 3);
  EXPECT_EQ(rows[2].MarkChar, '*');
  EXPECT_EQ(rows[2].Text, "Bob");
  EXPECT_EQ(b.GetMsgNum(), 2);
  // A message that answers itself lists nothing.
  b.Add({.num = 6, .from = "Eve", .reply_to = 6, .reply_first = 6, .reply_next = 6});
  b.SeekMsg(6);
  EXPECT_TRUE(BuildReplyList(b).empty());
}

TEST(ThreadTreeTest, SampleMessagesCycleGivesEachMessageOnce) {
  MemoryBase b;
  AddSampleMessages(b);
  const std::vector<ReplyItem> rows = BuildThreadList(b, 5, nullptr);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_NE(rows[0].MsgNum, rows[1].MsgNum);
  const std::vector<ReplyItem> chain = BuildThreadList(b, 4, nullptr);
  ASSERT_FALSE(chain.empty());
  EXPECT_EQ(chain[0].MsgNum, 1);
}

}  // namespace
}  // namespace velmora
