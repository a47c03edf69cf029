// The setup dialogs for lists in a real terminal on the demo home: a group with its user
// name and members, and an own address with its areafix password, each made by a user,
// kept in velmora.cfg and there again after a restart.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "e2e/demo_home_testutil.h"
#include "platform/temp_dir_testutil.h"
#include "setup/area_list.h"
#include "setup/setup_file.h"
#include "setup/setup_items.h"

namespace velmora {
namespace {

using testing::ClickOn;
using testing::TmuxPane;

class ListSetupE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(std::system("command -v tmux >/dev/null"), 0) << "tmux is needed";
    ASSERT_FALSE(testing::MakeDemoHome(home).empty());
    ASSERT_TRUE(pane.WaitFor("P>"));
  }
  void Start() {
    testing::StartOnHome(pane, home);
    // The first row's status shows its counts once the start-up scan is over (a key
    // typed during the scan stops it and goes no further).
    ASSERT_TRUE(pane.WaitFor("Real headers, generated text (")) << pane.Capture();
  }
  void Quit() {
    pane.Keys("M-x");
    ASSERT_TRUE(pane.WaitFor("RUN-ENDED")) << pane.Capture();
    pane.Literal("clear");
    pane.Keys("Enter");
    ASSERT_TRUE(pane.WaitGone("RUN-ENDED"));
  }
  // F10, Setup, then the item with this hotkey; waits for a text of its dialog.
  void OpenSetup(const char* hotkey, const std::string& shows) {
    pane.Keys("F10");
    ASSERT_TRUE(pane.WaitFor("Velmora  Areas  Setup")) << pane.Capture();
    pane.Keys("s");
    ASSERT_TRUE(pane.WaitFor("Own addresses")) << pane.Capture();
    pane.Keys(hotkey);
    ASSERT_TRUE(pane.WaitFor(shows)) << pane.Capture();
  }
  // The setup file as the next start reads it.
  void LoadSaved(SetupData& s) {
    RegisterSetupStreamTypes();
    (void)LoadSetup(s, SetupPaths{home + "/velmora.cfg", home + "/"});
  }

  testing::TempDir scratch;
  std::string home = scratch / "home";
  TmuxPane pane{100, 30};
};

// Groups: a new group "Work" with its user name and the members mask ru.*; after a
// restart the group has its name, its members show RU.*, and the RU.* area is in it.
TEST_F(ListSetupE2E, AGroupWithItsUserNameAndMembersIsThereAfterARestart) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(OpenSetup("g", "User name"));
  pane.Keys("M-a");
  ASSERT_TRUE(pane.WaitFor("Group name")) << pane.Capture();
  pane.Literal("Work");
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitGone("Group name")) << pane.Capture();
  pane.Keys("M-u");
  pane.Literal("Work Person");
  ASSERT_TRUE(pane.WaitFor("Work Person")) << pane.Capture();
  ASSERT_TRUE(ClickOn(pane, "Members")) << pane.Capture();
  ASSERT_TRUE(pane.WaitFor("Edit")) << pane.Capture();  // the members dialog's button
  pane.Keys("M-a");
  pane.Literal("ru.*");
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitFor("ru.*")) << pane.Capture();
  pane.Keys("M-k");
  ASSERT_TRUE(pane.WaitGone("Edit")) << pane.Capture();
  pane.Keys("M-k");
  ASSERT_TRUE(pane.WaitGone("User name")) << pane.Capture();
  ASSERT_NO_FATAL_FAILURE(Quit());

  SetupData saved;
  LoadSaved(saved);
  int32_t workId = -1;
  for (int32_t i = 0; i < saved.Lists.MemberGroups->Count(); ++i) {
    const auto* g = static_cast<const MemberGroup*>(saved.Lists.MemberGroups->At(i));
    if (g->Name == "Work") {
      EXPECT_EQ(g->UserName, "Work Person");
      workId = g->GroupId;
    }
  }
  ASSERT_GT(workId, 0);
  for (int32_t i = 0; i < saved.Lists.AreaDefs->Count(); ++i) {
    const auto* def = static_cast<const AreaDef*>(saved.Lists.AreaDefs->At(i));
    EXPECT_EQ(def->MemberGroupId == workId, def->Tag.rfind("RU.", 0) == 0) << def->Tag;
  }

  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(OpenSetup("g", "User name"));
  pane.Keys("Down");  // the list has the focus: the second group is Work
  ASSERT_TRUE(pane.WaitFor("Work Person")) << pane.Capture();
  ASSERT_TRUE(ClickOn(pane, "Members")) << pane.Capture();
  ASSERT_TRUE(pane.WaitFor("RU.*")) << pane.Capture();
  pane.Keys("M-k");
  ASSERT_TRUE(pane.WaitGone("Edit")) << pane.Capture();
  pane.Keys("M-k");
  ASSERT_TRUE(pane.WaitGone("User name")) << pane.Capture();
  ASSERT_NO_FATAL_FAILURE(Quit());
}

// Own addresses: a new address and its areafix password; the pane never shows the
// password, velmora.cfg is mode 0600 and holds both, and the address is listed after a
// restart.
TEST_F(ListSetupE2E, AnOwnAddressWithItsPasswordIsKeptAndThePasswordNeverShows) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(OpenSetup("o", "Areafix"));
  pane.Keys("M-i");
  pane.Literal("2:5020/9999.1");
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitFor("2:5020/9999.1")) << pane.Capture();
  pane.Keys("End");  // the new address is the last one
  pane.Keys("M-f");
  ASSERT_TRUE(pane.WaitFor("Password")) << pane.Capture();
  pane.Keys("M-p");
  pane.Literal("secret");
  ASSERT_TRUE(pane.WaitFor("******")) << pane.Capture();
  EXPECT_EQ(pane.Capture().find("secret"), std::string::npos) << pane.Capture();
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitGone("Password")) << pane.Capture();
  EXPECT_EQ(pane.Capture().find("secret"), std::string::npos) << pane.Capture();
  pane.Keys("M-k");
  ASSERT_TRUE(pane.WaitGone("Areafix")) << pane.Capture();
  ASSERT_NO_FATAL_FAILURE(Quit());

  struct stat st {};
  ASSERT_EQ(::stat((home + "/velmora.cfg").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  SetupData saved;
  LoadSaved(saved);
  bool found = false;
  for (int32_t i = 0; i < saved.Lists.Akas->Count(); ++i) {
    const auto* aka = static_cast<const AkaRecord*>(saved.Lists.Akas->At(i));
    if (aka->Address != "2:5020/9999.1") continue;
    found = true;
    EXPECT_EQ(aka->AreafixPassword, "secret");
  }
  EXPECT_TRUE(found);

  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(OpenSetup("o", "Areafix"));
  EXPECT_TRUE(pane.WaitFor("2:5020/9999.1")) << pane.Capture();
  pane.Keys("M-k");
  ASSERT_TRUE(pane.WaitGone("Areafix")) << pane.Capture();
  ASSERT_NO_FATAL_FAILURE(Quit());
}

}  // namespace
}  // namespace velmora
