// The panel row model: group filters, the six orders, sort groups with headings, colour
// groups, column texts and the group bit sets.
#include "shell/area_panel.h"

#include <gtest/gtest.h>

#include "shell/area_testutil.h"

namespace velmora {
namespace {

using testing::AddArea;

struct Spec {
  const char* tag;
  char group;
  int32_t total;
  int32_t unread;
  const char* description;
};

class AreaPanelTest : public ::testing::Test {
 protected:
  void Make(std::initializer_list<Spec> specs) {
    for (const Spec& s : specs) {
      AreaItem& a = AddArea(areas, s.tag, kBaseJam, "/x");
      a.Group = s.group;
      a.Total = s.total;
      a.UnreadCount = s.unread;
      a.Description = s.description;
    }
  }
  std::string Order(const PanelItemList& rows) const {
    std::string out;
    for (int i = 0; i < rows.Count(); ++i) {
      if (!out.empty()) out += ",";
      const AreaItem* a = rows.AreaAt(areas, i);
      out += a != nullptr ? a->Tag : "-" + rows.Row(i).Text;
    }
    return out;
  }
  std::string Rows(const std::string& groups, int32_t mode, const PanelRules& rules = {}) {
    PanelSetup panel;
    panel.Groups = groups;
    panel.SortMode = mode;
    PanelItemList rows(1);
    rows.Rebuild(areas, panel, rules);
    return Order(rows);
  }
  AreaList areas;
};

TEST_F(AreaPanelTest, GroupsChooseTheAreasAndBlankAndBangShowEverywhere) {
  Make({{"A1", 'A', 1, 0, ""}, {"B1", 'B', 1, 0, ""}, {"C1", 'C', 1, 0, ""},
        {"NONE", ' ', 1, 0, ""}, {"BANG", '!', 1, 0, ""}});
  EXPECT_EQ(Rows("AB", kSortByTag), "A1,B1,BANG,NONE");
  EXPECT_EQ(Rows("A*", kSortByTag), "A1,B1,BANG,C1,NONE");
  EXPECT_EQ(Rows("", kSortByTag), "BANG,NONE");
}

TEST_F(AreaPanelTest, SixOrdersWithTheTagDecidingTies) {
  Make({{"b.echo", 'B', 5, 1, "zeta"}, {"A.ECHO", 'C', 9, 1, "alpha"},
        {"C.ECHO", 'A', 5, 7, "mid"}, {"a.echo", 'A', 1, 0, "alpha"}});
  EXPECT_EQ(Rows("*", kSortByTag), "A.ECHO,C.ECHO,a.echo,b.echo");  // byte order: case matters
  EXPECT_EQ(Rows("*", kSortByTotal), "A.ECHO,C.ECHO,b.echo,a.echo");
  EXPECT_EQ(Rows("*", kSortByUnread), "C.ECHO,A.ECHO,b.echo,a.echo");
  EXPECT_EQ(Rows("*", kSortByGroup), "C.ECHO,a.echo,b.echo,A.ECHO");
  EXPECT_EQ(Rows("*", kSortBySortGroups), "A.ECHO,C.ECHO,a.echo,b.echo");
  EXPECT_EQ(Rows("*", kSortByDescription), "A.ECHO,a.echo,C.ECHO,b.echo");
}

TEST_F(AreaPanelTest, SortGroupsGiveHeadingsAndDropThoseWithNoAreas) {
  Make({{"LOCAL.2", 'L', 1, 0, ""}, {"FIDO.B", 'A', 1, 0, ""}, {"OTHER", 'X', 1, 0, ""},
        {"FIDO.A", 'A', 1, 0, ""}, {"LOCAL.1", 'L', 1, 0, ""}});
  PanelRules rules;
  rules.sortGroups = {"-Fido", "A", "-Local", "L", "*", "-Rest"};
  EXPECT_EQ(Rows("*", kSortBySortGroups, rules),
            "-Fido,FIDO.A,FIDO.B,-Local,LOCAL.1,LOCAL.2,OTHER");
  // A mask entry moves an area a letter entry placed before; letters keep the first.
  rules.sortGroups = {"L", "A", "FIDO.B", "X"};
  EXPECT_EQ(Rows("*", kSortBySortGroups, rules), "LOCAL.1,LOCAL.2,FIDO.A,FIDO.B,OTHER");
}

TEST_F(AreaPanelTest, ColourGroupsTakeTheFirstMatchingSlot) {
  Make({{"ru.linux", 'A', 1, 0, ""}, {"SU.GENERAL", 'A', 1, 0, ""}, {"OTHER", 'A', 1, 0, ""}});
  PanelRules rules;
  rules.colorSlots = {"", "RU.*", "su.*; ru.*", "", ""};
  PanelSetup panel;
  panel.Groups.assign("*");
  PanelItemList rows(1);
  rows.Rebuild(areas, panel, rules);
  EXPECT_EQ(rows.Row(0).ColorGroup, 0);  // OTHER
  EXPECT_EQ(rows.Row(1).ColorGroup, 3);  // SU.GENERAL
  EXPECT_EQ(rows.Row(2).ColorGroup, 2);  // ru.linux
}

TEST(AreaPanelCells, ColumnTexts) {
  AreaItem a;
  a.Tag.assign("ECHO.TEST");
  a.Group = 'A';
  a.Total = 1234;
  a.UnreadCount = 0;
  a.Description.assign("Tests");
  a.Changed = 1;
  const CellMarks marks{'*', '+'};
  EXPECT_EQ(PanelCellText('1', 6, a, 1, 1, marks), "ECHO. ");
  EXPECT_EQ(PanelCellText('2', 6, a, 1, 1, marks), " 1234 ");
  EXPECT_EQ(PanelCellText('3', 6, a, 1, 1, marks), "      ");
  EXPECT_EQ(PanelCellText('4', 4, a, 1, 1, marks), " A  ");
  EXPECT_EQ(PanelCellText('6', 4, a, 1, 1, marks), " *  ");
  EXPECT_EQ(PanelCellText('8', 3, a, 1, 1, marks), "   ");
  // 120 rows: three digits, then centred in width - 1.
  EXPECT_EQ(PanelCellText('7', 6, a, 7, 120, marks), "   7  ");
  EXPECT_EQ(PanelCellText('7', 6, a, 120, 120, marks), " 120  ");
  EXPECT_EQ(PanelCellText('7', 6, a, 7, 9, marks), "  7   ");
  a.Total = kNotCounted;
  EXPECT_EQ(PanelCellText('2', 6, a, 1, 1, marks), "  -   ");
  EXPECT_EQ(PanelCellText('3', 6, a, 1, 1, marks), "  -   ");
}

TEST(AreaPanelGroups, BitSetsAndRotationStayWithinTheLetters) {
  const std::string letters = "AB*";
  EXPECT_EQ(GroupMaskToBits("A*", letters), 0b101u);
  EXPECT_EQ(BitsToGroupMask(0b110u, letters), "B*");
  std::string g = "A";
  g = RotateGroupMask(g, letters, true);
  EXPECT_EQ(g, "B");
  g = RotateGroupMask(g, letters, true);
  EXPECT_EQ(g, "*");
  g = RotateGroupMask(g, letters, true);
  EXPECT_EQ(g, "A");
  EXPECT_EQ(RotateGroupMask("A", letters, false), "*");
  // 40 letters: only the first 32 have bits; nothing shifts past bit 31.
  std::string many;
  for (int i = 0; i < 40; ++i) many += static_cast<char>('0' + i);
  EXPECT_EQ(GroupMaskToBits(many, many), 0xFFFFFFFFu);
  EXPECT_EQ(RotateGroupMask(std::string(1, many[31]), many, true), std::string(1, many[0]));
}

}  // namespace
}  // namespace velmora
