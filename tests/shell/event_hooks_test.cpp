// The application's event hooks on the headless driver: the event stack, macro
// recording and playback, key bindings and user tools, the incoming-mail flag.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <fstream>

#include "shell/commands.h"
#include "shell/desktop_views.h"
#include "shell_testutil.h"
#include "tv/keys.h"

namespace velmora {
namespace {

using testing::ShellHome;
using testing::TitledWindow;

// Drives a MainApplication through GetEvent, HandleEvent and Idle and checks what comes out of it.
// Input arrives by two routes: raw keys queued on the headless driver with PushKey, and events put
// back on the application's own stack with PutEvent. Tests that need macros or tools add them to
// the global setup before home.Open(). Windows report what reached them as "title:command" strings
// in a log vector.
constexpr uint16_t kKeyA = 0x1E61, kKeyB = 0x3062, kKeyC = 0x2E63, kKeyX = 0x2D78;

std::unique_ptr<LongIntList> Keys(std::initializer_list<uint16_t> keys) {
  auto list = std::make_unique<LongIntList>(1, 1);
  for (uint16_t k : keys) list->Append(k);
  return list;
}

// With a key list the entry is a macro to play. With nullptr instead, the name is a shell command
// line, optionally followed by "$$" and a menu title.
void AddMacro(std::string name, uint16_t key, int32_t flags, std::unique_ptr<LongIntList> keys) {
  GlobalSetup().Lists.KeyMacros->Insert(new KeyMacro(std::move(name), key, flags, std::move(keys)));
}

// The keys GetEvent hands out until `n` key events came (empty events skipped).
std::vector<uint16_t> TakeKeys(MainApplication& app, size_t n) {
  std::vector<uint16_t> keys;
  // The guard turns a key that never comes into a short result, which fails the caller's
  // comparison instead of looping forever. Commands and other events that are not key presses are
  // taken and dropped.
  for (int guard = 0; keys.size() < n && guard < 1000; ++guard) {
    TEvent e;
    app.GetEvent(e);
    if (e.what == evKeyDown) keys.push_back(e.keyDown.keyCode);
  }
  return keys;
}

TEST(EventStackTest, FivePutsKeepTheFirstThreeAndTheFifthComesFirst) {
  ShellHome home;
  MainApplication& app = home.Open();
  // The stack holds four events. 3001 to 3004 fill it, then 3005 replaces 3004 at the top, so 3004
  // is lost and reading back gives 3005, 3003, 3002, 3001.
  for (uint16_t c = 1; c <= 5; ++c) app.PutEvent(TEvent::Command(evCommand, 3000 + c));
  EXPECT_EQ(app.EventStackDepth(), 4);
  std::vector<uint16_t> got;
  for (int i = 0; i < 4; ++i) {
    TEvent e;
    app.GetEvent(e);
    got.push_back(e.message.command);
  }
  EXPECT_EQ(got, (std::vector<uint16_t>{3005, 3003, 3002, 3001}));
}

TEST(EventStackTest, TwoPostedCommandsInOneHandlerBothArrive) {
  std::vector<std::string> log;  // outlives the windows that write to it
  ShellHome home;
  MainApplication& app = home.Open();
  auto* w = new TitledWindow(TRect(0, 0, 30, 10), "W", &log);
  app.deskTop->Insert(w);
  // Drops whatever inserting the window logged, so that only the two commands are compared.
  log.clear();
  app.PutEvent(TEvent::Command(evCommand, 3001));
  app.PutEvent(TEvent::Command(evCommand, 3002));
  // Each pass takes one event and dispatches it. The stack is last in, first out, so 3002 reaches
  // the window before 3001.
  for (int i = 0; i < 2; ++i) {
    TEvent e;
    app.GetEvent(e);
    app.HandleEvent(e);
  }
  EXPECT_EQ(log, (std::vector<std::string>{"W:3002", "W:3001"}));
}

TEST(MacroTest, ATypedKeyIsDeliveredBeforeTheNextPlayedKey) {
  ShellHome home;
  AddMacro("", kbF2, 0, Keys({kKeyA, kKeyB, kKeyC}));
  MainApplication& app = home.Open();
  home.driver->PushKey(kbF2);
  home.driver->PushKey(kKeyX);
  // F2 itself is swallowed: the same GetEvent that takes it starts the playback. A comes out
  // first, then X, which is already waiting in the driver, goes ahead of B.
  EXPECT_EQ(TakeKeys(app, 4), (std::vector<uint16_t>{kKeyA, kKeyX, kKeyB, kKeyC}));
  TEvent e;
  app.GetEvent(e);  // the end of the playback
  EXPECT_EQ(app.macroState(), MacroState::kIdle);
}

TEST(MacroTest, TwoMacrosOnOneKeyLockOnceAndTheLastOnePlays) {
  ShellHome home;
  AddMacro("", kbF2, 0, Keys({kKeyA}));
  AddMacro("", kbF2, 0, Keys({kKeyB, kKeyC}));
  MainApplication& app = home.Open();
  // The baseline for the lock checks below: two entries match F2, but a second lock would need a
  // second unlock and leave the desktop locked after the playback.
  EXPECT_EQ(app.deskTop->LockCount(), 0);
  home.driver->PushKey(kbF2);
  EXPECT_EQ(TakeKeys(app, 2), (std::vector<uint16_t>{kKeyB, kKeyC}));
  // The lock is still held once the last key is handed out; it is the next GetEvent, finding no
  // key left, that ends the playback and unlocks.
  EXPECT_EQ(app.deskTop->LockCount(), 1);
  // Counted while the desktop is still locked, so an increase can only come from the two GetEvent
  // calls that follow.
  int flushes = home.driver->FlushCount();
  TEvent e;
  app.GetEvent(e);
  EXPECT_EQ(app.macroState(), MacroState::kIdle);
  EXPECT_EQ(app.deskTop->LockCount(), 0);
  app.GetEvent(e);
  EXPECT_GT(home.driver->FlushCount(), flushes);  // the screen is drawn again
}

TEST(MacroTest, APlaybackOfFiftyKeysNeverWaitsForInput) {
  ShellHome home;
  auto keys = std::make_unique<LongIntList>(1, 1);
  for (int i = 0; i < 50; ++i) keys->Append(kKeyA);
  AddMacro("", kbF2, 0, std::move(keys));
  MainApplication& app = home.Open();
  home.driver->PushKey(kbF2);
  // Taken after the key is queued and before the first fetch, so it covers the start of the
  // playback as well as all fifty keys.
  int waits = home.driver->WaitCount();
  EXPECT_EQ(TakeKeys(app, 50).size(), 50u);
  EXPECT_EQ(home.driver->WaitCount(), waits);
}

TEST(MacroTest, TheAutostartMacroPlaysAtStartAndUnlocksTheDesktopAfterItsLastKey) {
  ShellHome home;
  // Key 0 binds the macro to no key; the flag alone makes Open start it, before any input.
  AddMacro("", 0, kMacroAutostart, Keys({kKeyA, kKeyB, kKeyC}));
  MainApplication& app = home.Open();
  EXPECT_EQ(app.macroState(), MacroState::kPlaying);
  EXPECT_EQ(app.deskTop->LockCount(), 1);
  EXPECT_EQ(TakeKeys(app, 3), (std::vector<uint16_t>{kKeyA, kKeyB, kKeyC}));
  TEvent e;
  app.GetEvent(e);
  EXPECT_EQ(app.deskTop->LockCount(), 0);
}

TEST(MacroTest, AltMReachesNoViewAndShiftAltMRecords) {
  ShellHome home;
  MainApplication& app = home.Open();
  std::unique_ptr<LongIntList> stored;
  // Takes over the finished list, so that it can be examined after the recording has stopped.
  Hooks().storeRecording = [&](std::unique_ptr<LongIntList> keys) { stored = std::move(keys); };
  home.driver->PushKey(kbAltM, kbAltShift);
  TEvent e;
  app.GetEvent(e);
  EXPECT_EQ(e.what, evNothing);
  EXPECT_EQ(app.macroState(), MacroState::kIdle);
  home.driver->PushKey(kbAltM, kbAltShift | kbLeftShift);
  app.GetEvent(e);
  EXPECT_EQ(e.what, evNothing);
  EXPECT_EQ(app.macroState(), MacroState::kRecording);
  // The recording marker is drawn on the idle call, so this has to run before the top screen line
  // is read.
  app.Idle();
  EXPECT_NE(home.driver->Line(0).find("MACROS"), std::string::npos) << home.driver->Line(0);
  home.driver->PushKey(kKeyA);
  home.driver->PushKey(kKeyB);
  EXPECT_EQ(TakeKeys(app, 2), (std::vector<uint16_t>{kKeyA, kKeyB}));  // they go on as well
  // The same command that starts a recording stops it when one is running. GetEvent consumes it,
  // and it does not end up in the list, which holds just the two typed keys.
  app.PutEvent(TEvent::Command(evCommand, cmMacroRecord));
  app.GetEvent(e);
  EXPECT_EQ(e.what, evNothing);
  EXPECT_EQ(app.macroState(), MacroState::kIdle);
  ASSERT_NE(stored, nullptr);
  ASSERT_EQ(stored->Count(), 2);
  EXPECT_EQ(stored->Value(1), kKeyB);
}

TEST(MacroTest, ALoneAltTapGivesItsOwnKeyWhereTheDriverTellsTheHeldKeys) {
  ShellHome home;
  MainApplication& app = home.Open();
  // A tap is recognised across two GetEvent calls: one sees Alt held, the next sees it released
  // with no key in between.
  home.driver->liveModifiers = kbAltShift;
  TEvent e;
  app.GetEvent(e);  // Alt held, nothing else
  EXPECT_EQ(e.what, evNothing);
  home.driver->liveModifiers = 0;
  app.GetEvent(e);
  EXPECT_EQ(e.what, evKeyDown);
  EXPECT_EQ(e.keyDown.keyCode, kbLoneAlt);
  // Alt used with a key gives that key only.
  home.driver->liveModifiers = kbAltShift;
  app.GetEvent(e);
  home.driver->PushKey(kbAltX, kbAltShift);
  app.GetEvent(e);
  home.driver->liveModifiers = 0;
  app.GetEvent(e);
  EXPECT_EQ(e.what, evNothing);
}

// Zero flags apply in every context tried here. Otherwise each bit admits one context, and several
// bits are alternatives: 0x03 applies in 1100 and in 1101, but not in 1103. Bits 0x04 and 0x08
// stand for 1103 and 1102, in that order. 0x20 is not zero, so it does not count as "everywhere"
// and fails in 1100.
TEST(BindingTest, FlagsApplyInTheirHelpContexts) {
  struct Case {
    int32_t flags;
    uint16_t ctx;
    bool applies;
  } const cases[] = {
      {0, 0, true},       {0, 1101, true},      {0x01, 1100, true},  {0x01, 1101, false},
      {0x02, 1101, true}, {0x02, 1100, false},  {0x04, 1103, true},  {0x04, 1102, false},
      {0x08, 1102, true}, {0x08, 1103, false},  {0x10, 6, true},     {0x10, 1100, false},
      {0x03, 1100, true}, {0x03, 1101, true},   {0x03, 1103, false}, {0x20, 1100, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BindingApplies(c.flags, c.ctx), c.applies) << c.flags << " in " << c.ctx;
}

TEST(BindingTest, ABindingOfTheEditorIsSkippedInAWindowOfAnotherContext) {
  ShellHome home;
  // Flag 0x02 limits the macro to context 1101, so in the window of context 1100 F2 comes through
  // as an ordinary key.
  AddMacro("", kbF2, 0x02, Keys({kKeyA}));
  MainApplication& app = home.Open();
  auto* w = new TitledWindow(TRect(0, 0, 30, 10), "W");
  w->helpCtx = 1100;
  app.deskTop->Insert(w);
  home.driver->PushKey(kbF2);
  EXPECT_EQ(TakeKeys(app, 1), (std::vector<uint16_t>{kbF2}));
  // Changing the open window is enough, because the context is looked up at each key press.
  w->helpCtx = 1101;
  home.driver->PushKey(kbF2);
  EXPECT_EQ(TakeKeys(app, 1), (std::vector<uint16_t>{kKeyA}));
}

TEST(UserToolTest, AToolRunsOncePerKeyPressAndASecondBindingNeverRuns) {
  ShellHome home;
  const std::string first = home / "first", second = home / "second";
  AddMacro("echo run >> " + first + "$$First tool", kbF3, 0, nullptr);
  // For tools the first matching entry wins, whereas of two key macros on one key the last one
  // plays.
  AddMacro("echo run >> " + second, kbF3, 0, nullptr);
  MainApplication& app = home.Open();
  home.driver->PushKey(kbF3);
  home.driver->PushKey(kbF3);
  // Marks the end of the input: both F3 presses are consumed inside GetEvent, so once A comes out
  // both runs are over.
  home.driver->PushKey(kKeyA);
  EXPECT_EQ(TakeKeys(app, 1), (std::vector<uint16_t>{kKeyA}));
  EXPECT_EQ(testing::GetFile(first), "run\nrun\n");
  EXPECT_FALSE(std::filesystem::exists(second));
}

TEST(UserToolTest, AToolRunsInTheDirectoryOfItsProgramWord) {
  ShellHome home;
  std::filesystem::create_directory(home / "t");
  // Puts the program in a directory other than the test's home, so that the two can be told apart
  // in the output.
  std::filesystem::copy_file(PRINT_ARGS, home / "t/print_args");
  // The tool prints its argument and the directory it ran in.
  AddMacro(home / "t/print_args" + " " + home.path() + "/x; pwd > " + home / "dir", kbF3, 0, nullptr);
  MainApplication& app = home.Open();
  // The argument is the entry's index in the key macro list.
  app.RunUserTool(0);
  EXPECT_EQ(testing::GetFile(home / "dir"), home / "t\n");
}

TEST(UserToolTest, TheToolsMenuFollowsTheSeparatorOfTheFirstMenu) {
  ShellHome home;
  AddMacro("run-a$$Tool ~A~", kbF3, 0, nullptr);
  AddMacro("run-b", kbF4, 0, nullptr);
  AddMacro("run-c$$Tool C", 0, 0, nullptr);
  MainApplication& app = home.Open();
  auto* bar = dynamic_cast<TMenuView*>(app.menuBar);
  ASSERT_NE(bar, nullptr);
  auto names = [&] {
    std::vector<std::string> out;
    for (TMenuItem* i = bar->menu->items->subMenu->items; i != nullptr; i = i->next)
      out.push_back(i->IsSeparator() ? "-" : i->name + ":" + std::to_string(i->command));
    return out;
  };
  std::vector<std::string> items = names();
  ASSERT_GE(items.size(), 4u);
  // Compares the tail of the menu. A tool's command is 2400 plus its index in the list, and
  // "run-b", which has no "$$" title, gets no item but still uses up an index, so Tool C is 2402
  // and not 2401.
  EXPECT_EQ(std::vector<std::string>(items.end() - 5, items.end()),
            (std::vector<std::string>{"~D~OS shell:" + std::to_string(cmDosShell),
                                      "E~x~it:" + std::to_string(cmQuit), "-", "Tool ~A~:2400",
                                      "Tool C:2402"}));
  GlobalSetup().Lists.KeyMacros->FreeAll();
  // Rebuilding from an empty list must also remove the separator, which leaves Exit as the last
  // item again.
  app.BuildToolsMenu();
  EXPECT_EQ(names().back(), "E~x~it:" + std::to_string(cmQuit));
}

// A file's modification time moved by whole minutes, so that the DOS time (two-second
// steps) changes.
void Touch(const std::string& file, int minutes) {
  struct timespec times[2];
  clock_gettime(CLOCK_REALTIME, &times[0]);
  // The minutes count from now, not from the file's present time, so successive calls need
  // different values to give clearly different times.
  times[0].tv_sec += minutes * 60;
  // utimensat takes the access time first and the modification time second.
  times[1] = times[0];
  ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
}

TEST(IncomingFlagTest, EachTouchOfTheFlagFileRecountsOnce) {
  std::vector<std::string> log;
  ShellHome home;
  const std::string flag = home / "incoming.flg";
  // The file exists before Open, so its present time is the starting point and the first idle
  // calls find no change.
  testing::PutFile(flag, "");
  GlobalSetup().Record.InComeFlag = flag;
  // Supplies the area window, whose log shows each recount command it receives.
  Hooks().makeAreaWindow = [&] { return new TitledWindow(TRect(0, 0, 40, 10), "Areas", &log); };
  MainApplication& app = home.Open();
  auto recounts = [&] { return std::count(log.begin(), log.end(), "Areas:" + std::to_string(cmRecountAreas)); };
  app.Idle();
  app.Idle();
  EXPECT_EQ(recounts(), 0);
  Touch(flag, 1);
  app.Idle();
  // Finds the time already seen by the call before it, so the count stays at one.
  app.Idle();
  EXPECT_EQ(recounts(), 1);
  Touch(flag, 2);
  app.Idle();
  EXPECT_EQ(recounts(), 2);
  EXPECT_TRUE(app.CheckIncomingFlag(false));
  // A flag file that does not exist gives the same result as one that has not changed.
  GlobalSetup().Record.InComeFlag = home / "missing.flg";
  EXPECT_TRUE(app.CheckIncomingFlag(false));
}

TEST(IdleTest, TheAutosaveTickIsABroadcastThatEveryWindowGets) {
  std::vector<std::string> log;
  ShellHome home;
  MainApplication& app = home.Open();
  auto* a = new TitledWindow(TRect(0, 0, 30, 10), "A", &log);
  auto* b = new TitledWindow(TRect(5, 5, 35, 15), "B", &log);
  app.deskTop->Insert(a);
  app.deskTop->Insert(b);
  // Names only B as the active editor window; A has to get the tick all the same.
  Hooks().activeEditorWindow = [&]() -> TWindow* { return b; };
  app.Idle();
  const std::string tick = std::to_string(cmAutosaveTick);
  EXPECT_EQ(std::count(log.begin(), log.end(), "A:" + tick), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "B:" + tick), 1);
}

}  // namespace
}  // namespace velmora
