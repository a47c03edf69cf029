// The kinds of setup list and their first-run contents.
#include "setup/setup_collections.h"

#include <gtest/gtest.h>

#include "setup/setup_items.h"

namespace velmora {
namespace {

// The same strings go into an ordered and a sorted list through one append call, so the kind of
// list alone decides position and repeats. The second test then builds the first-run lists for a
// given home directory and compares their contents, including the sizes of the empty ones.
TEST(SetupLists, OrderedListsAppendAndSortedListsIgnoreRepeats) {
  std::unique_ptr<TCollection> ordered = NewOrderedStringList();
  std::unique_ptr<TCollection> sorted = NewSortedStringList();
  for (const char* s : {"b", "a", "b"}) {
    AppendString(*ordered, s);
    AppendString(*sorted, s);
  }
  ASSERT_EQ(ordered->Count(), 3);
  EXPECT_EQ(StringAt(*ordered, 0), "b");
  EXPECT_EQ(StringAt(*ordered, 1), "a");
  EXPECT_EQ(StringAt(*ordered, 2), "b");
  ASSERT_EQ(sorted->Count(), 2);
  EXPECT_EQ(StringAt(*sorted, 0), "a");
  int32_t index = -1;
  std::string key = "a";
  // The ordered list reports no match although "a" stands at index 1, and gives its end, 3, as the
  // position. A sorted collection inserts where its search points, so this answer is what makes
  // every string append, repeats included.
  EXPECT_FALSE(static_cast<TSortedCollection&>(*ordered).Search(&key, index));
  EXPECT_EQ(index, 3);
}

TEST(SetupLists, FirstRunContents) {
  SetupLists l = FirstRunSetupLists("/home/sysop/");
  const std::vector<std::string> kludges = {
      "TOPT", "FMPT", "MSGID", "REPLY", "PID", "VIA", "RECD", "PATH", "INTL", "CHRS", "FLAGS",
      "TID:", "GIF:", "CONTENT-TYPE:", "DATE:", "IN-REPLY-TO:", "MESSAGE-ID:", "MIME-VERSION:",
      "ORGANIZATION:", "NEWSGROUPS:", "RECEIVED:", "REPLY-TO:", "RFC", "RFCID:", "RFC.",
      "SENDER:", "SUBJECT:", "TO:", "ERRORS-TO:", "X-", "ORIGREF:", "ORIGID:", "FORWARDED",
      "GEEK"};
  ASSERT_EQ(l.Kludges->Count(), 34);
  for (int32_t i = 0; i < 34; ++i) EXPECT_EQ(StringAt(*l.Kludges, i), kludges[i]);

  ASSERT_EQ(l.RobotNames->Count(), 1);
  const RobotName& robot = ItemAt<RobotName>(*l.RobotNames, 0);
  EXPECT_EQ(robot.Name, "AreaFix");
  EXPECT_EQ(robot.Address, "");
  EXPECT_EQ(robot.Reserved, 0);

  ASSERT_EQ(l.Akas->Count(), 1);
  const AkaRecord& aka = ItemAt<AkaRecord>(*l.Akas, 0);
  // The joined text is empty only if all four fields are empty.
  EXPECT_EQ(aka.Address + aka.AreaListFile + aka.AreafixPassword + aka.RouteMask, "");

  ASSERT_EQ(l.MemberGroups->Count(), 1);
  const MemberGroup& g = ItemAt<MemberGroup>(*l.MemberGroups, 0);
  EXPECT_EQ(g.Name, "Default");
  EXPECT_EQ(g.UserName, "Sysop");
  EXPECT_EQ(g.Template, "/home/sysop/default.tpl");
  EXPECT_EQ(g.OutputFile, "/home/sysop/output");
  EXPECT_EQ(g.TagLine, "");
  EXPECT_EQ(g.TearLine, "@ver");
  EXPECT_EQ(g.Origin, "no origin");
  EXPECT_EQ(g.GroupId, 0);

  for (const TCollection* empty : {l.SortGroups.get(), l.AreaDefs.get(), l.Users.get(),
                                   l.NodeLists.get(), l.XlatCharSets.get()}) {
    EXPECT_EQ(empty->Count(), 0);
    // Limit and Delta are written to the setup file beside Count, so other values here would
    // change the bytes of a first-run file.
    EXPECT_EQ(empty->Limit(), 1);
    EXPECT_EQ(empty->Delta(), 1);
  }
}

}  // namespace
}  // namespace velmora
