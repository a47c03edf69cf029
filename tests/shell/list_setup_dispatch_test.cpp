// The list setup dialogs wired into the application on the headless driver: each Setup
// command opens its dialog, the first run opens the groups dialog, a stopped recording
// is offered for storing, and the key dialogs learn from the application which macro
// plays.
#include "shell/list_setup_dispatch.h"

#include <gtest/gtest.h>

#include "shell/commands.h"
#include "shell_testutil.h"
#include "tv/keys.h"

namespace velmora {
namespace {

using testing::ShellHome;

constexpr uint16_t kKeyA = 0x1E61, kKeyB = 0x3062, kAltK = 0x2500;

// Runs `command` through the application's dispatch with Esc waiting for its dialog;
// the screens shown meanwhile.
std::string ScreensOf(ShellHome& home, uint16_t command) {
  home.driver->seen.clear();
  home.driver->logScreens = true;
  home.driver->PushKey(kbEsc);
  TEvent e = TEvent::Command(evCommand, command);
  home.app->HandleEvent(e);
  home.driver->logScreens = false;
  EXPECT_EQ(e.what, evNothing) << command;
  return home.driver->seen;
}

TEST(ListSetupDispatchTest, EverySetupCommandOpensItsDialog) {
  ShellHome home;
  home.Open();
  InstallListSetupHooks();
  const struct {
    uint16_t command;
    const char* shows;
  } cases[] = {
      {cmGroupsSetup, "User name"},         {cmUsersSetup, "Users"},
      {cmAkaSetup, "Own addresses"},        {cmAddressMacroSetup, "Address macros"},
      {cmOriginTaglineSetup, "Taglines"},   {cmTemplateSetup, "Templates"},
      {cmKludgeSetup, "Kludge lines"},      {cmRobotNameSetup, "Robots"},
      {cmKeyMacroSetup, "Keys and tools"},  {cmMsgColorGroupSetup, "Colour groups"},
  };
  for (const auto& c : cases)
    EXPECT_NE(ScreensOf(home, c.command).find(c.shows), std::string::npos) << c.shows;
}

TEST(ListSetupDispatchTest, TheFirstRunOpensTheGroupsDialogBeforeTheRunGoesOn) {
  ShellHome home;
  StartupSwitches.no_tosser_import = true;  // TosserCfgTime 0: a first run
  InstallListSetupHooks();
  home.driver = nullptr;
  ApplySetupSettings();
  FetchStartTexts();
  auto d = std::make_unique<testing::ScreenLogDriver>(TPoint{80, 25});
  d->logScreens = true;
  d->PushKey(kbEsc);
  testing::ScreenLogDriver* driver = d.get();
  home.app = std::make_unique<MainApplication>(std::move(d));
  (void)home.app->Start();
  EXPECT_NE(driver->seen.find("User name"), std::string::npos) << driver->seen;
}

TEST(ListSetupDispatchTest, AStoppedRecordingIsOfferedAndKeptAsANewMacro) {
  ShellHome home;
  MainApplication& app = home.Open();
  InstallListSetupHooks();
  const int32_t before = GlobalSetup().Lists.KeyMacros->Count();
  app.PutEvent(TEvent::Command(evCommand, cmMacroRecord));
  TEvent e;
  app.GetEvent(e);
  ASSERT_EQ(app.macroState(), MacroState::kRecording);
  home.driver->PushKey(kKeyA);
  home.driver->PushKey(kKeyB);
  for (int i = 0; i < 2; ++i) app.GetEvent(e);
  // The store dialog asks on its first idle moment: "Macro" kept by OK, then its OK.
  TEvent nothing{};
  nothing.what = evNothing;
  home.driver->PushEvent(nothing);
  home.driver->PushKey(kbEnter);
  home.driver->PushKey(kAltK);
  app.PutEvent(TEvent::Command(evCommand, cmMacroRecord));
  app.GetEvent(e);
  EXPECT_EQ(app.macroState(), MacroState::kIdle);
  ASSERT_EQ(GlobalSetup().Lists.KeyMacros->Count(), before + 1);
  const auto* m = static_cast<const KeyMacro*>(GlobalSetup().Lists.KeyMacros->At(before));
  EXPECT_EQ(m->Name, "Macro");
  ASSERT_TRUE(m->Keys);
  ASSERT_EQ(m->Keys->Count(), 2);
  EXPECT_EQ(m->Keys->Value(0), kKeyA);
}

TEST(ListSetupDispatchTest, TheApplicationTellsWhichMacroPlaysAndStopsIt) {
  ShellHome home;
  auto keys = std::make_unique<LongIntList>(1, 1);
  keys->Append(kKeyA);
  keys->Append(kKeyB);
  const LongIntList* played = keys.get();
  GlobalSetup().Lists.KeyMacros->Insert(new KeyMacro("", kbF2, 0, std::move(keys)));
  MainApplication& app = home.Open();
  home.driver->PushKey(kbF2);
  TEvent e;
  app.GetEvent(e);
  ASSERT_EQ(app.macroState(), MacroState::kPlaying);
  EXPECT_TRUE(app.IsPlaying(played));
  EXPECT_FALSE(app.IsPlaying(nullptr));
  EXPECT_EQ(app.deskTop->LockCount(), 1);
  // Paused (the start-up scan), the playback still counts as playing.
  {
    MacroPause pause;
    EXPECT_EQ(app.macroState(), MacroState::kIdle);
    EXPECT_TRUE(app.IsPlaying(played));
  }
  EXPECT_EQ(app.macroState(), MacroState::kPlaying);
  app.StopPlayback();
  EXPECT_EQ(app.macroState(), MacroState::kIdle);
  EXPECT_FALSE(app.IsPlaying(played));
  EXPECT_EQ(app.deskTop->LockCount(), 0);
  // A playback stopped while paused is not resumed.
  home.driver->PushKey(kbF2);
  app.GetEvent(e);
  {
    MacroPause pause;
    app.StopPlayback();
  }
  EXPECT_EQ(app.macroState(), MacroState::kIdle);
}

}  // namespace
}  // namespace velmora
