// The setup list editors driven by keys: where an edited entry goes, robot names of
// either item class, empty lists, the list the buttons act on, and a round trip through
// the setup file (Cancel in an entry dialog leaves the file as it was).
#include "setup/dialogs/list_editors.h"

#include "setup_dialogs/setup_dialogs_testutil.h"

namespace velmora {
namespace {

using testing::AltKey;

class ListEditorsTest : public testing::SetupDialogScene {
 protected:
  std::vector<std::string> Rows(const RecordListKind& kind, const TCollection& list) {
    std::vector<std::string> rows;
    for (int32_t i = 0; i < list.Count(); ++i) rows.push_back(kind.rowText(*static_cast<TObject*>(list.At(i))));
    return rows;
  }
  // Edit (Alt+E) of the focused row after `downs` moves: the first field replaced.
  void EditRow(int downs, const std::string& first) {
    for (int i = 0; i < downs; ++i) Key(kbDown);
    Key(AltKey('E'));
    Key(kbEnd);
    for (int i = 0; i < 40; ++i) Key(kbBack);
    Type(first);
    Key(kbEnter);
    Key(AltKey('K'));
  }
};

TEST_F(ListEditorsTest, EditedTemplatesMoveToTheEndOtherEntriesKeepTheirRow) {
  TCollection& t = *s.Lists.Templates;
  t.FreeAll();
  for (const char* n : {"one", "two", "three"}) t.Insert(new StringPair(n, std::string(n) + ".tpl"));
  EditRow(0, "ONE");
  RunTemplateDialog(s);
  EXPECT_EQ(Rows(TemplateKind(), t), (std::vector<std::string>{"two", "three", "ONE"}));
  EXPECT_EQ(ItemAt<StringPair>(t, 2).Second, "one.tpl");

  TCollection& r = *s.Lists.RobotNames;
  r.FreeAll();
  r.Insert(new RobotName("AreaFix", "2:5020/1", 7));
  r.Insert(new StringPair("FileFix", "2:5020/2"));  // as the text import gives it
  EditRow(1, "Filefix");
  RunRobotNameDialog(s);
  EXPECT_EQ(Rows(RobotNameKind(), r), (std::vector<std::string>{"AreaFix", "Filefix"}));
  auto* edited = dynamic_cast<RobotName*>(static_cast<TObject*>(r.At(1)));
  ASSERT_NE(edited, nullptr);
  EXPECT_EQ(edited->Address, "2:5020/2");

  TCollection& m = *s.Lists.AddressMacros;
  m.FreeAll();
  m.Insert(new AddressMacro("a", "Ann", "2:1/1", "Hi"));
  m.Insert(new AddressMacro("b", "Bob", "2:1/2", "Yo"));
  EditRow(0, "ann");
  RunAddressMacroDialog(s);
  EXPECT_EQ(Rows(AddressMacroKind(), m), (std::vector<std::string>{"ann", "b"}));
  EXPECT_EQ(ItemAt<AddressMacro>(m, 0).Subject, "Hi");
}

TEST_F(ListEditorsTest, DeleteOnAnEmptyListDoesNothingAndCancelLeavesTheFile) {
  s.Lists.Templates->FreeAll();
  s.Lists.AddressMacros->FreeAll();
  const std::string before = Save();
  Key(AltKey('D'));
  Key(AltKey('E'));
  Key(AltKey('A'));
  Type("never");
  Key(kbEsc);    // the entry dialog
  Key(AltKey('K'));
  RunTemplateDialog(s);
  EXPECT_EQ(Save(), before);

  Key(AltKey('A'));
  Type("w");
  Key(kbTab);
  Type("Wendy");
  Key(kbTab);
  Type("2:5020/3");
  Key(kbTab);
  Type("Hello");
  Key(kbEnter);
  Key(AltKey('K'));
  RunAddressMacroDialog(s);
  Save();
  SetupData back;
  ASSERT_EQ(LoadSetup(back, Paths()), SetupLoadResult::kLoaded);
  ASSERT_EQ(back.Lists.AddressMacros->Count(), 1);
  const AddressMacro& w = ItemAt<AddressMacro>(*back.Lists.AddressMacros, 0);
  EXPECT_EQ(w.ShortName + "|" + w.Name + "|" + w.Address + "|" + w.Subject, "w|Wendy|2:5020/3|Hello");
  DisposeSetupLists(back);
}

TEST_F(ListEditorsTest, TheButtonsActOnTheListTheUserWasIn) {
  s.Lists.Origins->FreeAll();
  s.Lists.Taglines->FreeAll();
  struct Case {
    std::vector<uint16_t> keys;  // before Insert
    int origins, taglines;
  };
  const Case cases[] = {
      {{}, 1, 0},                                // the origin list has the focus at first
      {{AltKey('T')}, 1, 1},                     // the tagline list
      {{AltKey('T'), kbTab}, 1, 2},              // Tab on to a button: still the taglines
      {{AltKey('O'), kbShiftTab}, 2, 2},         // back from the origins to a button
  };
  for (const Case& c : cases) {
    for (uint16_t k : c.keys) Key(k);
    Key(AltKey('A'));
    Type("line");
    Key(kbEnter);
    Key(AltKey('K'));
    RunOriginTaglineDialog(s);
    EXPECT_EQ(s.Lists.Origins->Count(), c.origins);
    EXPECT_EQ(s.Lists.Taglines->Count(), c.taglines);
  }
}

}  // namespace
}  // namespace velmora
