// Group ids, member masks and the removal of groups and own addresses, on the areas of
// the fidoconfig documentation example read through the tosser import.
#include "setup/member_groups.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/temp_dir_testutil.h"
#include "setup/tosser_import.h"
#include "setup/tosser_testutil.h"
#include "tv/base/cp866.h"

namespace velmora {
namespace {

// Each test starts from a fresh import into one SetupData, sets group ids or address indexes by
// hand, calls the function under test and reads the result back. Membership is held in two places,
// as an id on the area and as masks in the group's member list, so the tests check that both
// agree. The area definitions carry copies of these numbers and must be refilled after the areas
// change. Areas are picked by tag, which ties the expectations to the tags in the fixture.
const std::string kDocConfig =
    std::string(VELMORA_SHARED_DIR) + "/fixtures/fidoconfig/fidoconf_doc_config.2015-b44e398";

class MemberGroupsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testutil::FirstRunSetup(s);
    TosserConfig cfg;
    std::string error;
    ASSERT_TRUE(ParseFidoConfig(testing::GetFile(kDocConfig), kDocConfig, cfg, error)) << error;
    ApplyTosserConfig(s, cfg, true);
    // The tests rely on exact tags and totals, so a changed fixture or import stops here and not
    // in a confusing later comparison.
    ASSERT_EQ(s.Areas.Count(), 112);
  }
  void AddGroup(const std::string& name, int32_t id) {
    s.Lists.MemberGroups->Insert(new MemberGroup(name, "", "", "", "", "", "", id));
  }
  // Returns a reference so that a test can assign fields in place. The tag must match exactly,
  // case included. An unknown tag fails the test but still yields the first area, so the lines
  // after it run on the wrong area.
  AreaItem& Area(const std::string& tag) {
    for (AreaItem* a : s.Areas)
      if (a->Tag == tag) return *a;
    ADD_FAILURE() << tag;
    return s.Areas.At(0);
  }
  // Tags come out in area order, so an expected list must be built by walking the areas in the
  // same order.
  std::vector<std::string> TagsIn(int32_t id) {
    std::vector<std::string> tags;
    for (const AreaItem* a : s.Areas)
      if (a->MemberGroupId == id) tags.push_back(a->Tag);
    return tags;
  }
  static std::vector<std::string> Strings(const TCollection& list) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < list.Count(); ++i) out.push_back(*static_cast<std::string*>(list.At(i)));
    return out;
  }
  static std::unique_ptr<TStringCollection> Masks(const std::vector<std::string>& texts) {
    auto list = std::make_unique<TStringCollection>(10, 10);
    for (const auto& t : texts) list->Insert(NewStr(t));
    return list;
  }
  SetupData s;
};

TEST_F(MemberGroupsTest, MasksAreUpperCasedSortedWithoutDuplicatesAndAssignTheirAreas) {
  AddGroup("Linux", 7);
  AddGroup("Other", 9);
  GroupMembers entry(7);
  Area("JAVA.GER").MemberGroupId = 7;        // leaves the group: no mask matches it
  Area("LINUX.SETUP").MemberGroupId = 9;     // taken from the other group
  Area("GN.SYSOPS").MemberGroupId = 9;       // stays there
  // Upper-casing turns the six texts into four masks, as ALPHA and LINUX.* each occur twice.
  ApplyGroupMasks(entry, *Masks({"zeta", "linux.*", "Alpha", "ALPHA", "LINUX.*", "linux"}),
                  s.Areas);
  EXPECT_EQ(Strings(*entry.Members), (std::vector<std::string>{"ALPHA", "LINUX", "LINUX.*", "ZETA"}));

  std::vector<std::string> expected;
  for (const AreaItem* a : s.Areas) {
    const std::string up = UpStr(a->Tag);
    if (up == "LINUX" || up.rfind("LINUX.", 0) == 0) expected.push_back(a->Tag);
  }
  // The fixed number keeps the comparison below from passing with two empty lists.
  EXPECT_EQ(expected.size(), 16u);
  EXPECT_EQ(TagsIn(7), expected);
  EXPECT_EQ(Area("JAVA.GER").MemberGroupId, 0);
  EXPECT_EQ(TagsIn(9), std::vector<std::string>{"GN.SYSOPS"});
}

TEST_F(MemberGroupsTest, FindGroupMembersDropsForeignMasksAndListsAreasGivenByHand) {
  AddGroup("German", 3);
  auto* entry = new GroupMembers(3);
  entry->Members = Masks({"*.GER", "SN.*", "NOTHING.*"});
  s.Lists.GroupMemberLists->Insert(entry);
  // Every area matching either mask joins the group first, so the changes below are the only
  // mismatches between masks and ids.
  for (AreaItem* a : s.Areas)
    if (TagMatchesMasks("*.GER;SN.*", a->Tag)) a->MemberGroupId = 3;
  Area("SN.FRAUEN").MemberGroupId = 0;   // an SN area outside the group: SN.* goes
  Area("GN.CBM").MemberGroupId = 3;      // given to the group by hand
  // A mark left on an area outside the group, which the call has to clear.
  Area("2432.TALK").Selected = 1;

  int32_t index = FindGroupMembers(s.Lists, s.Areas, 3);
  ASSERT_EQ(ItemAt<GroupMembers>(*s.Lists.GroupMemberLists, index).GroupId, 3);
  const TStringCollection& masks = *ItemAt<GroupMembers>(*s.Lists.GroupMemberLists, index).Members;
  // NOTHING.* stays because it matches no area, so it cannot take in one from outside the group.
  std::vector<std::string> want = {"*.GER", "GN.CBM", "NOTHING.*"};
  for (const AreaItem* a : s.Areas)
    if (a->MemberGroupId == 3 && !TagMatchesMasks("*.GER", a->Tag) && a->Tag != "GN.CBM")
      want.push_back(a->Tag);  // the SN areas still in the group, each by its own tag
  // The masks are kept in byte order, so the expected tags need the same order.
  std::sort(want.begin(), want.end(), [](auto& a, auto& b) { return CompareBytes(a, b) < 0; });
  EXPECT_EQ(Strings(masks), want);
  EXPECT_EQ(Area("2432.TALK").Selected, 0);
  // LINUX.GER is marked because the kept mask *.GER covers it. GN.CBM below is in the group too,
  // but only through its own tag, and stays unmarked.
  EXPECT_EQ(Area("LINUX.GER").Selected, 1);
  EXPECT_EQ(Area("GN.CBM").Selected, 0);

  // A group without an entry gets an empty one appended.
  int32_t fresh = FindGroupMembers(s.Lists, s.Areas, 42);
  EXPECT_EQ(fresh, s.Lists.GroupMemberLists->Count() - 1);
  EXPECT_EQ(ItemAt<GroupMembers>(*s.Lists.GroupMemberLists, fresh).Members->Count(), 0);
}

TEST_F(MemberGroupsTest, NextGroupIdAndGroupsByName) {
  TCollection groups(1, 1);
  EXPECT_EQ(NextGroupId(groups), 1);
  // The result is the highest id plus one, here 5 + 1 = 6, and the gaps at 1, 2 and 4 are left
  // alone.
  for (int32_t id : {0, 5, 3}) groups.Insert(new MemberGroup("G" + std::to_string(id), "", "", "", "", "", "", id));
  EXPECT_EQ(NextGroupId(groups), 6);
  groups.Insert(new MemberGroup("Top", "", "", "", "", "", "", kMaxGroupId));
  EXPECT_EQ(NextGroupId(groups), 1);  // above 16 bits: the smallest free id
  groups.Insert(new MemberGroup("top", "", "", "", "", "", "", 1));
  EXPECT_EQ(NextGroupId(groups), 2);

  EXPECT_EQ(GroupIdByName(groups, "TOP"), 1);   // the last equal name wins
  EXPECT_EQ(GroupIdByName(groups, "g5"), 5);
  EXPECT_EQ(GroupIdByName(groups, "nobody"), 0);
  EXPECT_EQ(GroupNameOfId(groups, 3), "G3");
  // No group in this list is named Default, so the name is a fixed fallback for an unknown id.
  EXPECT_EQ(GroupNameOfId(groups, 77), "Default");
}

TEST_F(MemberGroupsTest, ADeletedGroupLeavesNothingToTheNextNewOne) {
  AddGroup("Linux", 1);
  AddGroup("German", 2);
  auto* entry = new GroupMembers(2);
  s.Lists.GroupMemberLists->Insert(entry);
  ApplyGroupMasks(*entry, *Masks({"*.GER"}), s.Areas);
  // The definitions must be refilled after the masks are applied. Otherwise they would not hold id
  // 2 and the check on them below would prove nothing.
  RefillAreaDefs(s.Areas, *s.Lists.AreaDefs);
  s.Lists.Users->Insert(new NumberedString("Matthias", 2));
  ASSERT_FALSE(TagsIn(2).empty());

  // The argument is a position in the list, not a group id; the last position is German, added
  // above.
  RemoveGroup(s.Lists, s.Areas, s.Lists.MemberGroups->Count() - 1);
  const int32_t id = NextGroupId(*s.Lists.MemberGroups);
  // Id 2 is handed out again, so anything still carrying it would fall to the new group.
  EXPECT_EQ(id, 2);
  AddGroup("New", id);
  EXPECT_TRUE(TagsIn(id).empty());
  for (int32_t i = 0; i < s.Lists.AreaDefs->Count(); ++i)
    EXPECT_NE(ItemAt<AreaDef>(*s.Lists.AreaDefs, i).MemberGroupId, id);
  EXPECT_EQ(ItemAt<NumberedString>(*s.Lists.Users, s.Lists.Users->Count() - 1).Number, 0);
  EXPECT_EQ(ItemAt<GroupMembers>(*s.Lists.GroupMemberLists, FindGroupMembers(s.Lists, s.Areas, id))
                .Members->Count(), 0);
}

TEST_F(MemberGroupsTest, RemovingAnAddressMovesItsAreasToTheMainOneAndLaterOnesDown) {
  ASSERT_EQ(s.Lists.Akas->Count(), 7);
  s.Areas.At(0).AkaIndex = 0;
  s.Areas.At(1).AkaIndex = 1;
  s.Areas.At(2).AkaIndex = 2;
  RefillAreaDefs(s.Areas, *s.Lists.AreaDefs);
  // The address texts are copied before the removal, because the positions shift afterwards.
  const std::string main = testutil::AkaAt(s, 0), third = testutil::AkaAt(s, 2);

  RemoveAka(s.Lists, s.Areas, 1);
  ASSERT_EQ(s.Lists.Akas->Count(), 6);
  // Area 0 keeps index 0, area 1 loses its address and falls back to 0, and area 2 goes from 2 to
  // 1, which is still the same address.
  const std::vector<int> want = {0, 0, 1};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(s.Areas.At(i).AkaIndex, want[i]);
    EXPECT_EQ(ItemAt<AreaDef>(*s.Lists.AreaDefs, i).AkaIndex, want[i]);
  }
  EXPECT_EQ(testutil::AkaAt(s, s.Areas.At(0).AkaIndex), main);
  EXPECT_EQ(testutil::AkaAt(s, s.Areas.At(2).AkaIndex), third);

  while (s.Lists.Akas->Count() > 1) RemoveAka(s.Lists, s.Areas, 0);
  RemoveAka(s.Lists, s.Areas, 0);  // the last address stays
  EXPECT_EQ(s.Lists.Akas->Count(), 1);
}

}  // namespace
}  // namespace velmora
