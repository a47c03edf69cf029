// The users and own-addresses dialogs driven by keys: groups typed by name, inserting at
// the focus, Cancel, checked addresses, the Route button, and the areafix password that
// never shows and comes back from the setup file.
#include <sys/stat.h>

#include "setup/dialogs/aka_dialog.h"
#include "setup/dialogs/users_dialog.h"
#include "msgbase/text_settings.h"
#include "setup/dialogs/dialog_parts.h"
#include "setup_dialogs/setup_dialogs_testutil.h"
#include "tv/view.h"

namespace velmora {
namespace {

using testing::AltKey;

class UsersDialogTest : public testing::SetupDialogScene {
 protected:
  void SetUp() override {
    SetupDialogScene::SetUp();
    s.Lists.Users->FreeAll();
    ItemAt<MemberGroup>(*s.Lists.MemberGroups, 0).UserName.clear();
    s.Lists.MemberGroups->Insert(new MemberGroup("Work", "", "", "", "", "", "", 7));
    s.Lists.MemberGroups->Insert(new MemberGroup("Gone", "", "", "", "", "", "", 9));
  }
  NumberedString& User(int i) { return ItemAt<NumberedString>(*s.Lists.Users, i); }
  // Insert (Alt+A) or insert at the focus (Alt+I) with a name and a group, then OK.
  void AddUser(uint16_t key, const std::string& name, const std::string& group) {
    Key(key);
    Type(name);
    Key(kbTab);
    Type(group);
    Key(kbEnter);
  }
};

TEST_F(UsersDialogTest, GroupsAreTypedByNameAndCancelOrAnEmptyNameChangesNothing) {
  const int32_t defaultId = ItemAt<MemberGroup>(*s.Lists.MemberGroups, 0).GroupId;
  AddUser(AltKey('I'), "First", "work");      // at the focus of an empty list: index 0
  AddUser(AltKey('A'), "Second", "nobody");   // an unknown group gives 0
  Key(AltKey('U'));
  Key(kbHome);
  AddUser(AltKey('I'), "Zeroth", "Default");  // before the focused row (0)
  Key(AltKey('A'));
  Type("Cancelled");
  Key(kbEsc);
  Key(AltKey('A'));
  Key(kbEnter);                               // the name offered is the default user name
  Key(AltKey('K'));
  RunUsersDialog(s);
  ASSERT_EQ(s.Lists.Users->Count(), 3) << "an empty name or Cancel adds nothing";
  EXPECT_EQ(User(0).Text, "Zeroth");
  EXPECT_EQ(User(0).Number, defaultId);
  EXPECT_EQ(User(1).Text, "First");
  EXPECT_EQ(User(1).Number, 7);
  EXPECT_EQ(User(2).Text, "Second");
  EXPECT_EQ(User(2).Number, 0);

  // A user of a deleted group edits as "Default"; OK unchanged stores Default's id.
  User(1).Number = 55;
  Key(kbDown);
  Key(AltKey('E'));
  Key(kbEnter);
  Key(kbDown);
  Key(AltKey('D'));
  Key(AltKey('K'));
  RunUsersDialog(s);
  ASSERT_EQ(s.Lists.Users->Count(), 2);
  EXPECT_EQ(User(1).Text, "First");
  EXPECT_EQ(User(1).Number, defaultId);
}

class AkaDialogTest : public testing::SetupDialogScene {
 protected:
  AkaRecord& Aka(int i) { return ItemAt<AkaRecord>(*s.Lists.Akas, i); }
};

TEST_F(AkaDialogTest, OnlyFullAddressesAreAddedAsTypedAndRouteNeedsTwo) {
  while (s.Lists.Akas->Count() > 1) s.Lists.Akas->AtFree(1);
  TView::EnableCommand(setup_commands::kAkaRoute);
  struct Case {
    std::string typed;
    bool added;
  };
  const Case cases[] = {{"2:5020/9999.1", true}, {"5020/9999", false}, {"hello", false},
                        {"", false},             {"3:1/0", true}};
  int beeps = h.driver->beeps;
  for (const Case& c : cases) {
    const int before = s.Lists.Akas->Count();
    {
      AkaDialog built(s);  // the state Route is built with
      EXPECT_EQ(TView::CommandEnabled(setup_commands::kAkaRoute), before > 1) << c.typed;
    }
    Key(AltKey('I'));
    Type(c.typed);
    Key(kbEnter);
    Key(AltKey('K'));
    RunAkaDialog(s);
    ASSERT_EQ(s.Lists.Akas->Count(), before + (c.added ? 1 : 0)) << c.typed;
    if (c.added) {
      EXPECT_EQ(Aka(before).Address, c.typed);
    } else {
      EXPECT_EQ(h.driver->beeps, ++beeps) << c.typed;
    }
  }
  // Deleting down to one address: the last one stays.
  for (int i = 0; i < 4; ++i) Key(AltKey('D'));
  Key(AltKey('K'));
  RunAkaDialog(s);
  EXPECT_EQ(s.Lists.Akas->Count(), 1);
  EXPECT_EQ(CurrentMsgTextSettings().DefaultZone, 3);  // address 0 is now 3:1/0
}

TEST_F(AkaDialogTest, ThePasswordNeverShowsAndComesBackFromThePrivateFile) {
  Key(AltKey('I'));
  Type("2:5020/9999.1");
  Key(kbEnter);
  Key(kbEnd);
  Key(AltKey('F'));   // the areafix data of the new address
  Type("/fido/areas.lst");
  Key(kbTab);
  Type("secret");
  Key(kbCtrlIns);     // copies nothing
  Key(kbEnter);
  Key(AltKey('K'));
  RunAkaDialog(s);
  const int last = s.Lists.Akas->Count() - 1;
  EXPECT_EQ(Aka(last).Address, "2:5020/9999.1");
  EXPECT_EQ(Aka(last).AreaListFile, "/fido/areas.lst");
  EXPECT_EQ(Aka(last).AreafixPassword, "secret");
  EXPECT_TRUE(h.driver->EverShowed("******"));
  EXPECT_FALSE(h.driver->EverShowed("secret"));
  EXPECT_FALSE(h.driver->EverShowed("secre"));

  Save();
  struct stat st {};
  ASSERT_EQ(::stat((dir / "velmora.cfg").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  SetupData back;
  ASSERT_EQ(LoadSetup(back, Paths()), SetupLoadResult::kLoaded);
  EXPECT_EQ(ItemAt<AkaRecord>(*back.Lists.Akas, last).AreafixPassword, "secret");
  DisposeSetupLists(back);
}

}  // namespace
}  // namespace velmora
