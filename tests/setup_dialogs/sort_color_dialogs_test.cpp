// The sort-group and message colour-group editors: upper-cased entries, Cancel that
// changes nothing, and colour groups the user did not touch kept whole.
#include "setup/dialogs/sort_color_dialogs.h"

#include "setup_dialogs/setup_dialogs_testutil.h"
#include "tv/commands.h"

namespace velmora {
namespace {

using testing::AltKey;

class SortColorTest : public testing::SetupDialogScene {
 protected:
  std::vector<std::string> SortGroups() {
    std::vector<std::string> out;
    for (int32_t i = 0; i < s.Lists.SortGroups->Count(); ++i) out.push_back(StringAt(*s.Lists.SortGroups, i));
    return out;
  }
};

TEST_F(SortColorTest, SortGroupsAreUpperCasedAndCancelUndoesEveryChange) {
  s.Lists.SortGroups->FreeAll();
  s.Lists.SortGroups->Insert(NewStr("A"));
  s.Lists.SortGroups->Insert(NewStr("*"));
  const std::string before = Save();
  // Insert, insert at the focus, delete: then Cancel.
  Key(AltKey('A'));
  Type("-linux");
  Key(kbEnter);
  Key(AltKey('I'));
  Type("ru.*");
  Key(kbEnter);
  Key(AltKey('D'));
  Key(kbEsc);    // as the Cancel button
  EXPECT_EQ(RunSortGroupDialog(s), cmCancel);
  EXPECT_EQ(Save(), before);

  Key(AltKey('A'));
  Type("-linux");
  Key(kbEnter);          // appended and focused
  Key(AltKey('I'));
  Type("ru.*");
  Key(kbEnter);          // before the heading
  Key(kbHome);
  Key(AltKey('E'));
  Key(kbEnd);
  Type(",b");
  Key(kbEnter);
  Key(AltKey('K'));
  EXPECT_EQ(RunSortGroupDialog(s), cmOK);
  EXPECT_EQ(SortGroups(), (std::vector<std::string>{"A,B", "*", "RU.*", "-LINUX"}));
}

TEST_F(SortColorTest, ColourGroupsTheUserDidNotTouchKeepTheirWholeText) {
  const std::string longMasks = std::string(195, 'x') + ".GER";
  s.ColorGroupSlots[7] = longMasks;
  s.ColorGroupSlots[6] = "";
  s.ColorGroupSlots[8] = "mixed.Case";
  Type("linux.*");   // the first line: slot 6
  Key(kbEnter);
  EXPECT_EQ(RunMsgColorGroupDialog(s), cmOK);
  EXPECT_EQ(s.ColorGroupSlots[6], "LINUX.*");
  EXPECT_EQ(s.ColorGroupSlots[7], longMasks);
  EXPECT_EQ(s.ColorGroupSlots[8], "mixed.Case");

  Type("zz");
  Key(kbEsc);
  EXPECT_EQ(RunMsgColorGroupDialog(s), cmCancel);
  EXPECT_EQ(s.ColorGroupSlots[6], "LINUX.*");
}

}  // namespace
}  // namespace velmora
