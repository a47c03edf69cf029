// Screen savers with a probe saver that leaves a marker, and the minesweeper game on a
// fixed random source and clock.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <string>
#include <vector>

#include "core/datetime.h"
#include "shell/mines_game.h"
#include "setup/dialogs/dialog_parts.h"
#include "setup/setup_collections.h"
#include "setup/setup_file.h"
#include "shell/screen_saver.h"
#include "shell/screen_saver_dialog.h"
#include "shell/commands.h"
#include "shell_testutil.h"
#include "tv/base/collection.h"
#include "tv/keys.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

void PutSaver(const testing::ShellHome& home, const std::string& name, bool executable) {
  fs::create_directories(home / "ssavers");
  testing::PutFile(home / ("ssavers/" + name), "#!/bin/sh\necho " + name + " >> \"$(dirname \"$0\")/../marker\"\n");
  ::chmod((home / ("ssavers/" + name)).c_str(), executable ? 0755 : 0644);
}

std::unique_ptr<TCollection> Savers(std::vector<std::string> names) {
  auto c = std::make_unique<TStringCollection>(4, 4);
  for (const std::string& n : names) c->Insert(NewStr(n));
  return c;
}

TEST(ScreenSaverTest, ListedSaversRunOnlyWhenTheyArePlainExecutableFilesOfSsavers) {
  testing::ShellHome home;
  home.Open();
  PutSaver(home, "probe.ss", true);
  PutSaver(home, "plain.ss", false);
  fs::create_directories(home / "ssavers/dir.ss");
  testing::PutFile(home / "outside.ss", "#!/bin/sh\ntouch \"$(dirname \"$0\")/pwned\"\n");
  ::chmod((home / "outside.ss").c_str(), 0755);
  for (const char* bad : {"plain.ss", "dir.ss", "missing.ss", "../outside.ss", "sub/probe.ss", ""}) {
    auto list = Savers({bad});
    EXPECT_FALSE(RunScreenSaver(list.get(), HomeDir, SaverPick())) << bad;
  }
  EXPECT_FALSE(RunScreenSaver(nullptr, HomeDir, SaverPick()));
  EXPECT_FALSE(fs::exists(home / "marker"));
  EXPECT_FALSE(fs::exists(home / "pwned"));
  // A list of one always runs that one, whatever the pick.
  auto one = Savers({"probe.ss"});
  for (uint32_t pick : {0u, 5u, 99u})
    EXPECT_TRUE(RunScreenSaver(one.get(), HomeDir, [pick](uint32_t) { return pick; }));
  EXPECT_EQ(testing::GetFile(home / "marker"), "probe.ss\nprobe.ss\nprobe.ss\n");
  EXPECT_FALSE(home.driver->Suspended());  // the terminal is taken back
  EXPECT_TRUE(SaverIdleDue(60000, 0, 60000));
  EXPECT_FALSE(SaverIdleDue(60000, 0, 59999));
  EXPECT_FALSE(SaverIdleDue(0, 0, 1 << 30));
}

TEST(ScreenSaverTest, TheHotCornerAndTheIdleTimeStartASaverAndKeysTypedMeanwhileAreDropped) {
  testing::ShellHome home;
  MainApplication& app = home.Open();
  PutSaver(home, "probe.ss", true);
  GlobalSetup().Lists.ScreenSavers = Savers({"probe.ss"});
  GlobalSetup().Record.SaverTimeout = 0;
  GlobalSetup().Record.SaverMode = 0;
  TEvent e;
  home.driver->PushMouse(evMouseMove, {79, 0}, 0);
  app.GetEvent(e);
  for (int i = 0; i < 3; ++i) app.Idle();
  EXPECT_FALSE(fs::exists(home / "marker"));  // timeout 0 and mode 0: never
  GlobalSetup().Record.SaverMode = 1;
  home.driver->PushMouse(evMouseMove, {40, 5}, 0);
  home.driver->PushMouse(evMouseMove, {79, 0}, 0);
  home.driver->PushKey('x');  // typed while the saver runs
  app.GetEvent(e);
  app.GetEvent(e);
  EXPECT_EQ(testing::GetFile(home / "marker"), "probe.ss\n");
  app.GetEvent(e);
  EXPECT_NE(e.what, evKeyDown);
  // The idle time: one saver once it has run out.
  GlobalSetup().Record.SaverMode = 0;
  GlobalSetup().Record.SaverTimeout = 1;
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  app.Idle();
  EXPECT_EQ(testing::GetFile(home / "marker"), "probe.ss\nprobe.ss\n");
}

// Mines in all of row 8 and in row 7, columns 1 and 2 (column first, then row).
std::function<int(int)> FixedMines() {
  auto seq = std::make_shared<std::vector<int>>();
  for (int c = 0; c < 8; ++c) seq->insert(seq->end(), {c, 7});
  seq->insert(seq->end(), {0, 6, 1, 6});
  auto at = std::make_shared<size_t>(0);
  return [seq, at](int) { return (*seq)[(*at)++ % seq->size()]; };
}

class SteppedClock : public DateClock {
 public:
  LocalDateTime Now() override {
    // From 23:59:50 over midnight.
    int64_t s = 86390 + ms / 1000;
    return {2026, 12, 27 + static_cast<int>(s / 86400), static_cast<int>(s % 86400 / 3600),
            static_cast<int>(s % 3600 / 60), static_cast<int>(s % 60)};
  }
  int64_t MonotonicMs() override { return ms; }
  int64_t ms = 1000;
};

std::vector<std::string> Names(const TCollection* list) {
  std::vector<std::string> names;
  for (int32_t i = 0; list != nullptr && i < list->Count(); ++i) names.push_back(StringAt(*list, i));
  return names;
}

// Runs cmScreenSaverSetup through the application with `steps` waiting: kbDown is typed
// (to the focused available list), anything else comes as a command of the dialog.
void RunSaverSetup(MainApplication& app, testing::ShellHome& home, std::vector<uint16_t> steps) {
  for (uint16_t c : steps) {
    if (c == kbDown) home.driver->PushKey(kbDown);
    else home.driver->PushEvent(TEvent::Command(evCommand, c));
  }
  TEvent e = TEvent::Command(evCommand, cmScreenSaverSetup);
  app.HandleEvent(e);
}

TEST(ScreenSaverSetupTest, TheSsaversFilesAreOfferedAndOnlyOkStoresTheChoice) {
  testing::ShellHome home;
  MainApplication& app = home.Open();
  PutSaver(home, "b.ss", true);
  PutSaver(home, "a.ss", true);
  PutSaver(home, "x..y.ss", true);
  testing::PutFile(home / "ssavers/readme.txt", "not a saver");
  fs::create_directories(home / "ssavers/dir.ss");
  EXPECT_EQ(AvailableSavers(HomeDir), (std::vector<std::string>{"a.ss", "b.ss"}));
  GlobalSetup().Lists.ScreenSavers = Savers({"b.ss"});
  GlobalSetup().Record.SaverTimeout = 150000;  // 2.5 minutes: shown as 3
  GlobalSetup().Record.SaverMode = 1;
  ASSERT_EQ(SaveSetup(), 0);
  const std::string before = testing::GetFile(home / "velmora.cfg");
  // a.ss chosen, then Cancel: the setup and its file stay as they were, minutes and all.
  RunSaverSetup(app, home, {setup_commands::kChooseItem, cmCancel});
  EXPECT_EQ(Names(GlobalSetup().Lists.ScreenSavers.get()), (std::vector<std::string>{"b.ss"}));
  EXPECT_EQ(GlobalSetup().Record.SaverTimeout, 150000);
  ASSERT_EQ(SaveSetup(), 0);
  EXPECT_EQ(testing::GetFile(home / "velmora.cfg"), before);
  // a.ss chosen, b.ss chosen again (no second entry), OK: stored, and the 3 minutes too.
  RunSaverSetup(app, home, {setup_commands::kChooseItem, kbDown, setup_commands::kChooseItem, cmOK});
  EXPECT_EQ(Names(GlobalSetup().Lists.ScreenSavers.get()), (std::vector<std::string>{"a.ss", "b.ss"}));
  EXPECT_EQ(GlobalSetup().Record.SaverTimeout, 180000);
  EXPECT_EQ(GlobalSetup().Record.SaverMode, 1);
  ASSERT_EQ(SaveSetup(), 0);
  SetupData loaded;
  (void)LoadSetup(loaded, {CfgName, HomeDir});
  EXPECT_EQ(Names(loaded.Lists.ScreenSavers.get()), (std::vector<std::string>{"a.ss", "b.ss"}));
  EXPECT_EQ(loaded.Record.SaverTimeout, 180000);
  // Unchoosing the focused a.ss, OK: only b.ss is left.
  RunSaverSetup(app, home, {setup_commands::kUnchooseItem, cmOK});
  EXPECT_EQ(Names(GlobalSetup().Lists.ScreenSavers.get()), (std::vector<std::string>{"b.ss"}));
}

TEST(ScreenSaverSetupTest, ANameWithAPathIsNeverStoredNorRun) {
  testing::ShellHome home;
  MainApplication& app = home.Open();
  PutSaver(home, "a.ss", true);
  testing::PutFile(home / "outside.ss", "#!/bin/sh\ntouch \"$(dirname \"$0\")/pwned\"\n");
  ::chmod((home / "outside.ss").c_str(), 0755);
  // Entries planted in the setup by hand: a path out of ssavers, one into a directory.
  GlobalSetup().Lists.ScreenSavers = Savers({"../outside.ss", "sub/a.ss", "/abs.ss", "..", "a.ss"});
  RunSaverSetup(app, home, {cmOK});
  EXPECT_EQ(Names(GlobalSetup().Lists.ScreenSavers.get()), (std::vector<std::string>{"a.ss"}));
  for (uint32_t pick : {0u, 1u, 4u})
    EXPECT_TRUE(RunScreenSaver(GlobalSetup().Lists.ScreenSavers.get(), HomeDir, [pick](uint32_t) { return pick; }));
  EXPECT_EQ(testing::GetFile(home / "marker"), "a.ss\na.ss\na.ss\n");
  EXPECT_FALSE(fs::exists(home / "pwned"));
}

TEST(MinesTest, FloodFillOpensTheEmptyRegionAndItsBorder) {
  MinesBoard b(FixedMines());
  EXPECT_EQ(b.Count(6, 1), 2);
  EXPECT_EQ(b.Count(6, 3), 1);
  EXPECT_EQ(b.Count(7, 3), 4);
  EXPECT_EQ(b.Count(7, 8), 2);
  b.Open(1, 8);
  EXPECT_EQ(b.Count(1, 1), MinesBoard::kOpenedEmpty);
  EXPECT_EQ(b.StateAt(7, 3), MinesBoard::kOpen);  // the numbered border
  EXPECT_EQ(b.Count(7, 3), 4);
  EXPECT_TRUE(b.Won());  // only the ten mines are left closed
  EXPECT_EQ(b.StateAt(8, 8), MinesBoard::kOpen);  // the mines are shown
  MinesBoard lose(FixedMines());
  lose.Open(8, 1);
  EXPECT_TRUE(lose.Lost());
  EXPECT_FALSE(lose.Won());
}

TEST(MinesTest, AWinIsTimedByTheMonotonicClockAndItsBestTimeIsKept) {
  testing::ShellHome home;
  home.Open();
  EXPECT_EQ(MinTimeText(5), " Min Time = 05 ");
  EXPECT_EQ(WinSeconds(0), 1);
  EXPECT_EQ(WinSeconds(500000), 99);
  SteppedClock clock;
  ScopedDateClock use(clock);
  {
    MinesDialog d(99, FixedMines());
    clock.ms += 42000;
    d.OpenCell(1, 1);
    EXPECT_EQ(d.bestTime, 42);
  }
  EXPECT_EQ(GlobalSetup().Editor.MinesBestTime, 42);
  ASSERT_EQ(SaveSetup(), 0);
  GlobalSetup().Editor.MinesBestTime = 99;
  (void)LoadSetup();
  EXPECT_EQ(GlobalSetup().Editor.MinesBestTime, 42);
  {
    MinesDialog d(42, FixedMines());
    clock.ms += 50000;
    d.OpenCell(1, 1);  // slower: 42 stays
    EXPECT_EQ(d.bestTime, 42);
  }
  {
    clock.ms = 0;  // 23:59:50
    MinesDialog d(99, FixedMines());
    clock.ms = 40000;  // 00:00:30 of the next day
    d.OpenCell(1, 1);
    EXPECT_EQ(d.bestTime, 40);
  }
}

TEST(MinesTest, TheKeysPlayTheGameAndEnterEndsItOnceLost) {
  testing::ShellHome home;
  home.Open();
  MinesDialog d(99, FixedMines());
  for (int i = 0; i < 7; ++i) home.driver->PushKey(kbDown);  // to row 8: a mine
  home.driver->PushKey(kbEnter);
  home.driver->PushKey(kbEnter);  // the game is over: Enter ends it
  home.driver->logScreens = true;
  EXPECT_EQ(TProgram::deskTop->ExecView(&d), cmClose);
  EXPECT_TRUE(d.board.Lost());
  EXPECT_NE(home.driver->seen.find("You Lose"), std::string::npos);
  EXPECT_NE(home.driver->seen.find("Saper"), std::string::npos);
}

}  // namespace
}  // namespace velmora
