// The groups and members dialogs driven by keys and the mouse: new groups, deleting,
// where the edited lines go when the focus moves, and the members round trip through the
// setup file.
#include "setup/dialogs/groups_dialog.h"

#include "setup/member_groups.h"
#include "setup_dialogs/setup_dialogs_testutil.h"
#include "tv/program.h"
#include "tv/scrollbar.h"

namespace velmora {
namespace {

using testing::AltKey;

class GroupsDialogTest : public testing::SetupDialogScene {
 protected:
  MemberGroup& Group(int i) { return ItemAt<MemberGroup>(*s.Lists.MemberGroups, i); }
  int Groups() { return s.Lists.MemberGroups->Count(); }
  void AddGroup(const std::string& name, int32_t id, const std::string& user) {
    s.Lists.MemberGroups->Insert(new MemberGroup(name, user, "", "", "", "", "", id));
  }
};

TEST_F(GroupsDialogTest, NewGroupsTakeTheDefaultsAndAFreshIdButNeverAnEmptyOrDefaultName) {
  Group(0).UserName = "Matthias Tichy";
  struct Case {
    std::string typed;
    bool added;
  };
  const Case cases[] = {{"", false},         {"Default", false}, {"default", false},
                        {"DEFAULT", false},  {"Work", true},     {"Work", true}};
  for (const Case& c : cases) {
    const int before = Groups();
    Key(AltKey('A'));
    Type(c.typed);
    Key(kbEnter);   // OK of the name dialog
    Key(AltKey('K'));
    RunGroupsDialog(s);
    ASSERT_EQ(Groups(), before + (c.added ? 1 : 0)) << c.typed;
    if (c.added) {
      EXPECT_EQ(Group(Groups() - 1).Name, c.typed);
      EXPECT_EQ(Group(Groups() - 1).UserName, "Matthias Tichy");
      EXPECT_EQ(Group(Groups() - 1).GroupId, NextGroupId(*s.Lists.MemberGroups) - 1);
    }
  }
  EXPECT_NE(Group(1).GroupId, Group(2).GroupId);  // two groups may share a name, not an id
}

TEST_F(GroupsDialogTest, DefaultAndTheLastGroupStayAndDeletingStoresNothingIntoTheNeighbour) {
  AddGroup("default", 5, "lower");
  AddGroup("Third", 6, "third");
  // Focus "default" (row 1), change its user name, delete it: "Third" keeps its own.
  Key(kbDown);
  Key(AltKey('U'));
  Type("typed");
  Key(AltKey('D'));
  Key(AltKey('K'));
  RunGroupsDialog(s);
  ASSERT_EQ(Groups(), 2);
  EXPECT_EQ(Group(1).Name, "Third");
  EXPECT_EQ(Group(1).UserName, "third");

  // "Default" itself is not deleted; nor is a last group of any name.
  Key(AltKey('D'));
  Key(AltKey('K'));
  RunGroupsDialog(s);
  EXPECT_EQ(Groups(), 2);
  s.Lists.MemberGroups->AtFree(0);
  Key(AltKey('D'));
  Key(AltKey('K'));
  RunGroupsDialog(s);
  EXPECT_EQ(Groups(), 1);
}

TEST_F(GroupsDialogTest, TheEditedLinesLandInTheGroupThatWasLeftHoweverTheFocusMoves) {
  s.Lists.MemberGroups->FreeAll();
  AddGroup("Default", 1, "u0");
  for (int i = 1; i < 300; ++i) AddGroup("G" + std::to_string(i), i + 1, "u" + std::to_string(i));
  // Where the list and its bar are on the screen, from a dialog placed as it runs.
  auto* probe = new GroupsDialog(s);
  TProgram::deskTop->Insert(probe);
  const TPoint row2 = probe->list->MakeGlobal({1, 2});
  const TPoint barDown = probe->list->vScrollBar->MakeGlobal({0, probe->list->vScrollBar->size.y - 1});
  TProgram::deskTop->Remove(probe);
  delete probe;

  struct Move {
    const char* name;
    std::function<void()> push;
    int landed;  // the group focused after the move
  };
  const std::vector<Move> moves = {
      {"Down", [&] { Key(kbDown); }, 4},
      {"PgDn", [&] { Key(kbPgDn); }, 3 + 10},
      {"click", [&] { h.driver->PushClick(row2); }, 2},
      {"bar arrow", [&] { h.driver->PushClick(barDown); }, 4},
      {"End", [&] { Key(kbEnd); }, 299},
  };
  for (const Move& m : moves) {
    // Start on group 3, type a user name there, then move with the list focused.
    for (int i = 0; i < 3; ++i) Key(kbDown);
    Key(AltKey('U'));
    Type(std::string("by ") + m.name);
    Key(AltKey('G'));
    m.push();
    Key(kbEsc);
    RunGroupsDialog(s);
    EXPECT_EQ(Group(3).UserName, std::string("by ") + m.name) << m.name;
    EXPECT_EQ(Group(m.landed).UserName, "u" + std::to_string(m.landed)) << m.name;
    Group(3).UserName = "u3";
  }
}

TEST_F(GroupsDialogTest, MembersOkAssignsTheAreasAndEscChangesNothing) {
  AddGroup("Linux", 2, "");
  const std::string before = Save();
  // Esc in the members dialog: no mask, no area, and the file is the same.
  Key(kbDown);
  Key(AltKey('M'));
  Key(AltKey('A'));
  Type("linux.*");
  Key(kbEnter);
  Key(kbEsc);   // the members dialog
  Key(kbEsc);   // the groups dialog
  RunGroupsDialog(s);
  EXPECT_EQ(Save(), before);

  // The same with OK, and a user name for the group.
  Key(kbDown);
  Key(AltKey('U'));
  Type("Penguin");
  Key(AltKey('M'));
  Key(AltKey('A'));
  Type("linux.*");
  Key(kbEnter);
  Key(AltKey('K'));
  Key(AltKey('K'));
  RunGroupsDialog(s);
  Save();

  SetupData back;
  ASSERT_EQ(LoadSetup(back, Paths()), SetupLoadResult::kLoaded);
  const MemberGroup& g = ItemAt<MemberGroup>(*back.Lists.MemberGroups, 1);
  EXPECT_EQ(g.Name, "Linux");
  EXPECT_EQ(g.UserName, "Penguin");
  const GroupMembers& m = ItemAt<GroupMembers>(*back.Lists.GroupMemberLists, 0);
  EXPECT_EQ(m.GroupId, 2);
  ASSERT_EQ(m.Members->Count(), 1);
  EXPECT_EQ(StringAt(*m.Members, 0), "LINUX.*");
  int inGroup = 0;
  for (int32_t i = 0; i < back.Lists.AreaDefs->Count(); ++i) {
    const AreaDef& d = ItemAt<AreaDef>(*back.Lists.AreaDefs, i);
    EXPECT_EQ(d.MemberGroupId == 2, TagMatchesMasks("LINUX.*", d.Tag)) << d.Tag;
    inGroup += d.MemberGroupId == 2;
  }
  EXPECT_EQ(inGroup, 15);
  DisposeSetupLists(back);
}

}  // namespace
}  // namespace velmora
