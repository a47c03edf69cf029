// The application on the headless driver: start-up (the argument passes, the screen
// layout by the Interface flags, the group letters), the global commands, the window
// list and shut-down.
#include <gtest/gtest.h>

#include "core/datetime.h"
#include "core/fileio.h"
#include "platform/fault_io.h"
#include "setup/setup_format.h"
#include "setup/text_config.h"
#include "nodelist/nodelist.h"
#include "shell/commands.h"
#include "shell/desktop_views.h"
#include "shell/palette_files.h"
#include "shell/shutdown.h"
#include "shell/window_list.h"
#include "shell_testutil.h"
#include "tv/keys.h"

namespace velmora {
namespace {

using testing::ShellHome;
using testing::TitledWindow;

// Switches as the command line gives them.
void Switches(const std::vector<std::string>& args) {
  // CurDir and HomeDir are read at this moment, so a test makes its ShellHome before it calls
  // this. The resulting options stay in the global StartupSwitches, which has to be filled before
  // home.Open() acts on it.
  StartupEnvironment env{CurDir, HomeDir, HomeDir};
  StartupSwitches = ComputeStartup(args, env).options;
}

// The definition goes straight into the setup's list, so this has to run before home.Open(), which
// builds the areas from that list. A blank as the group stands for no group.
void AddAreaDef(const std::string& tag, char group, uint8_t ownDef = 0) {
  GlobalSetup().Lists.AreaDefs->Insert(
      new AreaDef(tag, "/msg/" + tag, "", kBaseJam, group, 0, ownDef, kKindEcho, 0, 0));
}

// The tags come in list order, so comparing the result checks the order of the areas as well as
// which ones are there.
std::vector<std::string> AreaTags() {
  std::vector<std::string> tags;
  for (AreaItem* a : GlobalSetup().Areas) tags.push_back(a->Tag);
  return tags;
}

TEST(StartupTest, GroupLettersAreSortedOnceEachWithoutTheBlankThenTheAsterisk) {
  // Of the four letters the second B and the blank drop out, A moves before B and the asterisk is
  // put last.
  EXPECT_EQ(BuildGroupLetters({'B', 'A', 'B', ' '}), "AB*");
  // Without a single letter the asterisk is still there, so the result is not empty.
  EXPECT_EQ(BuildGroupLetters({}), "*");
  ShellHome home;
  // B comes before A, and twice, so a start-up that merely collected the letters in list order
  // would give BAB instead of AB.
  AddAreaDef("B1", 'B');
  AddAreaDef("A1", 'A');
  AddAreaDef("B2", 'B');
  AddAreaDef("NONE", ' ');
  home.Open();
  EXPECT_EQ(GroupLetters, "AB*");
  // Start-up leaves the totals at the mark for not counted, which must not be taken for an area
  // with 0 messages.
  for (AreaItem* a : GlobalSetup().Areas) EXPECT_EQ(a->Total, kNotCounted);
  EXPECT_EQ(GlobalSetup().LeftPanel.Groups, "*");
}

TEST(StartupTest, WithoutTheTosserImportTheOwnDefinitionsComeFirst) {
  ShellHome home;
  AddAreaDef("CACHED", 'A');
  // OWN is inserted second on purpose: that it comes out first shows that the flag decides and not
  // the order of insertion.
  AddAreaDef("OWN", 'A', 1);
  home.Open();
  EXPECT_EQ(AreaTags(), (std::vector<std::string>{"OWN", "CACHED"}));
}

TEST(StartupTest, DeleteAreasMatchesTheWholeArgumentInAnyCase) {
  // The number is how many of the one area stay. The third argument begins with the whole switch
  // and has one letter more, so a comparison by prefix would empty the list there too.
  for (const auto& [arg, kept] : std::vector<std::pair<std::string, size_t>>{
           {"-deleteareas", 0}, {"/DELETEAREAS", 0}, {"-DELETEAREASX", 1}}) {
    ShellHome home;
    AddAreaDef("ONE", 'A');
    Switches({arg});
    home.Open();
    EXPECT_EQ(GlobalSetup().Areas.Count(), static_cast<int>(kept)) << arg;
  }
}

TEST(StartupTest, TheImportSwitchTakesItsFileFromTheArgumentTheNextOneOrExport) {
  struct Case {
    std::vector<std::string> args;
    // No value means that start-up went through and the program would run on; 0 ends the run with
    // that exit code.
    std::optional<int> exit;
  };
  // The letter's case matters here, unlike with -DELETEAREAS: -I imports and goes on, -i imports
  // and ends the run.
  const std::vector<Case> cases = {
      {{"-Iconf.txt"}, std::nullopt},
      {{"-I", "conf.txt"}, std::nullopt},
      {{"-I"}, std::nullopt},  // "export" in the current directory
      {{"-iconf.txt"}, 0},
  };
  for (const Case& c : cases) {
    ShellHome home;
    // A text configuration whose node path tells that it was read.
    GlobalSetup().Record.NodePath = "/imported";
    // The export is written as "Export". The copy serves the cases that name conf.txt, and the
    // renamed file serves the bare -I, which looks for "export" in lower case.
    ASSERT_EQ(ExportTextSetup(GlobalSetup(), home.path()).code, kConfigDone);
    std::filesystem::copy_file(home / "Export", home / "conf.txt");
    std::filesystem::rename(home / "Export", home / "export");
    // The setup in memory gets another path after the export, so "/imported" can come back only
    // out of the text file.
    GlobalSetup().Record.NodePath = "/FIDO/NODELIST";
    // The names in the arguments are relative, so the process has to stand in the home directory
    // while Open() looks for them.
    std::filesystem::current_path(home.path());
    Switches(c.args);
    home.Open();
    EXPECT_EQ(home.startResult, c.exit) << c.args[0];
    // The setup is read from its file again, which shows that the import was saved and did not
    // just change the setup in memory.
    SetupData saved;
    (void)LoadSetup(saved, {CfgName, HomeDir});
    // "/imported" has 9 characters; cutting there ignores a slash that start-up may have put
    // behind the path.
    EXPECT_EQ(saved.Record.NodePath.substr(0, 9), "/imported") << c.args[0];
    // The working directory belongs to the whole process, so it is put back before the next case
    // and the next test.
    std::filesystem::current_path("/");
  }
}

TEST(StartupTest, TheTosserSwitchesSetThePathAndSwitchTheImportOff) {
  struct Case {
    std::vector<std::string> args;
    std::string path;
    bool noImport;
  };
  // A path gets its closing slash, "/fido/fe" becoming "/fido/fe/", and of two -FE switches the
  // later one counts. -NOFE is matched by its beginning, so -NOFEXYZ works as well, unlike
  // -DELETEAREASX above.
  const std::vector<Case> cases = {
      {{"-FE/fido/fe"}, "/fido/fe/", false},
      {{"-FE/one", "/FE/two/"}, "/two/", false},
      {{"-NOFE"}, "/FIDO/FE/", true},
      {{"-NOFEXYZ"}, "/FIDO/FE/", true},
      {{"-FE"}, "", false},  // an empty path stays empty, never the root
  };
  for (const Case& c : cases) {
    ShellHome home;
    Switches(c.args);
    home.Open();
    // "/FIDO/FE/" in the table is the path the setup has without a switch; -NOFE leaves it alone.
    EXPECT_EQ(GlobalSetup().FastEchoPath, c.path) << c.args[0];
    // Without the import this run marks the next one to import again.
    EXPECT_EQ(GlobalSetup().Record.TosserCfgTime == 1, c.noImport) << c.args[0];
  }
}

TEST(StartupTest, TheExportSwitchEndsTheRunAfterTheAreasAreIn) {
  ShellHome home;
  Switches({"-E"});
  home.Open();
  // The code comes from Open() itself: the export is done during start-up, before an event loop is
  // entered.
  EXPECT_EQ(home.startResult, 0);
  EXPECT_TRUE(std::filesystem::exists(home / "Export"));
}

TEST(StartupTest, OnTheFirstRunTheGroupsDialogRunsBeforeTheAreaWindowExists) {
  ShellHome home;
  // Both hooks write into one list, so the comparison at the end shows their order and that each
  // ran once. They are set before Open(), which calls them.
  std::vector<std::string> order;
  Hooks().groupsDialog = [&] { order.push_back("groups"); };
  Hooks().makeAreaWindow = [&]() -> TWindow* {
    order.push_back("area window");
    return new TitledWindow(TRect(0, 0, 40, 10), "Areas");
  };
  home.Open();  // no tosser configuration was ever imported
  EXPECT_EQ(order, (std::vector<std::string>{"groups", "area window"}));
}

TEST(StartupTest, TheNodelistIsMadeOnItsDirectoryAndMasksAndFreedAtTheEnd) {
  ShellHome home;
  std::filesystem::create_directory(home / "nodelist");
  // The names use underscores for blanks, as nodelists do, which is why the search below asks for
  // "John Smith".
  testing::PutFile(home / "nodelist/NODELIST.001",
                   "Zone,2,Europe,Somewhere,Zone_Coordinator,-Unpublished-,300\r\n"
                   ",1,Node_One,Place,John_Smith,-Unpublished-,300\r\n");
  // The path is given without its closing slash; start-up adds it, as the check after Open()
  // shows.
  GlobalSetup().Record.NodePath = home / "nodelist";
  GlobalSetup().Lists.NodeLists->Insert(NewStr("NODELIST.*"));
  home.Open();
  ASSERT_NE(RunNodelist(), nullptr);
  EXPECT_EQ(GlobalSetup().Record.NodePath, home / "nodelist/");
  // The compiled file is made next to the lists during start-up, before anything is looked up.
  EXPECT_TRUE(std::filesystem::exists(home / "nodelist/velmora.ncl"));
  // The nodelist exists after start-up but has to be opened for a search, and it is closed again
  // before the application goes.
  ASSERT_TRUE(RunNodelist()->Open());
  EXPECT_TRUE(RunNodelist()->FindByName("John Smith", true));
  RunNodelist()->Close();
  home.Close();
  // The pointer is cleared when the nodelist is freed, so code that runs after the shut-down sees
  // null and not a dead object.
  EXPECT_EQ(RunNodelist(), nullptr);
}

// The screen rows of the desktop, the prompt line and the status line.
TEST(ScreenTest, TheInterfaceFlagsDecideTheRowsOfTheDesktop) {
  // The screen has 25 rows. Flag 0x01 takes away the prompt line and 0x08 the status line, and
  // each gives its row to the desktop: 0x00 leaves 25 - 2 = 23 rows with the prompt in row 23,
  // while 0x08 leaves 24 and moves the prompt down to row 24.
  struct Case {
    uint32_t flags;
    int desktopRows;
    int promptRow;  // -1: none
  } const cases[] = {{0x00, 23, 23}, {0x01, 24, -1}, {0x08, 24, 24}, {0x09, 25, -1}};
  for (const Case& c : cases) {
    ShellHome home;
    GlobalSetup().Interface.Interface = c.flags;
    MainApplication& app = home.Open();
    EXPECT_EQ(app.deskTop->size.y, c.desktopRows) << c.flags;
    EXPECT_EQ(app.deskTop->origin.y, 0);
    if (c.promptRow < 0) {
      EXPECT_EQ(app.Prompt(), nullptr) << c.flags;
    } else {
      ASSERT_NE(app.Prompt(), nullptr) << c.flags;
      EXPECT_EQ(app.Prompt()->origin.y, c.promptRow) << c.flags;
    }
    // The status line view exists with either setting and is merely hidden, so its state is tested
    // here, whereas the prompt line is null when it is switched off.
    EXPECT_EQ((app.statusLine->state & sfVisible) != 0, !(c.flags & 0x08)) << c.flags;
  }
}

// Time moves only when a test changes the fields. The time of day and the millisecond counter are
// separate, so a test can let a key be held for a second while the clock still reads 09:05:03.
class FixedClock : public DateClock {
 public:
  LocalDateTime Now() override { return now; }
  int64_t MonotonicMs() override { return ms; }
  LocalDateTime now{2026, 12, 27, 9, 5, 3, 0};
  int64_t ms = 1000;
};

TEST(ScreenTest, ClockPromptAndStatusLineShowAndFollowTheTerminalSize) {
  FixedClock clock;
  // Declared before the ShellHome, so it is destroyed after it and the application still has the
  // fixed clock while it closes.
  ScopedDateClock use(clock);
  ShellHome home;
  MainApplication& app = home.Open();
  app.Idle();
  // The clock takes the last ten columns of the top row: eight characters with a blank on either
  // side.
  EXPECT_EQ(home.driver->Line(0).substr(home.driver->Line(0).size() - 10), " 09:05:03 ");
  EXPECT_NE(home.driver->Line(23).find(home.path() + ">"), std::string::npos) << home.driver->Line(23);
  EXPECT_EQ(home.driver->AttrAt(0, 23), kPromptTextAttr);
  EXPECT_NE(home.driver->Line(24).find("F10"), std::string::npos);
  // A larger terminal: the clock at the right edge, the status line at the bottom.
  home.driver->PushResize({100, 30});
  home.driver->PushKey(0x1E61);
  TEvent e;
  app.GetEvent(e);
  app.Idle();
  // With 100 columns the ten-column clock starts at 100 - 10 = 90; with 30 rows the status line is
  // in row 29 and the prompt line above it in row 28.
  EXPECT_EQ(app.Clock()->origin.x, 90);
  EXPECT_EQ(app.statusLine->origin.y, 29);
  EXPECT_EQ(app.Prompt()->origin.y, 28);
  EXPECT_NE(home.driver->Line(29).find("F10"), std::string::npos);
}

TEST(ScreenTest, StartedInTheRootThePromptLineShowsTheRootAndTheSign) {
  ShellHome home;
  // Only the variable is changed, after ShellHome and before Open(); the process itself stays
  // where it is.
  CurDir = "/";
  home.Open();
  EXPECT_EQ(home.driver->Line(23).substr(0, 3), "/> ");
  EXPECT_EQ(home.driver->AttrAt(0, 23), kPromptTextAttr);
  // Column 5 lies behind the text, so it shows the colour of the row and not that of the prompt.
  EXPECT_EQ(home.driver->AttrAt(5, 23), kPromptRowAttr);
}

TEST(ScreenTest, CtrlHeldOverASecondShowsTheDateInTheClockUntilItIsLetGo) {
  FixedClock clock;
  ScopedDateClock use(clock);
  ShellHome home;
  MainApplication& app = home.Open();
  app.Idle();
  // The text is fetched anew at each call, so the same check serves before and after each step.
  auto shown = [&] { return app.Clock()->text; };
  EXPECT_EQ(shown(), "09:05:03");
  home.driver->liveModifiers = kbCtrlShift;
  TEvent empty;
  // The modifier keys are looked at in HandleEvent itself, so an event without content is enough
  // to let the application notice them.
  app.HandleEvent(empty);  // the hold starts
  // 900 ms are below the second and leave the time in place; the 200 ms added next make 1100 and
  // bring the date.
  clock.ms += 900;
  app.HandleEvent(empty);
  EXPECT_EQ(shown(), "09:05:03");
  clock.ms += 200;
  app.HandleEvent(empty);
  // The date is written day, month, year: 27 December 2026.
  EXPECT_EQ(shown(), "27-12-26");
  // Idle also refreshes the clock, so it has to respect the date shown and must not write the time
  // over it.
  app.Idle();
  EXPECT_EQ(shown(), "27-12-26");  // it stays while Ctrl is held
  home.driver->liveModifiers = 0;
  app.HandleEvent(empty);
  EXPECT_EQ(shown(), "09:05:03");
  // Shift held in a window that is not a reader does nothing.
  home.driver->liveModifiers = kbLeftShift;
  app.HandleEvent(empty);
  // Two seconds are well over the time Ctrl needed, so the hold cannot have been too short.
  clock.ms += 2000;
  app.HandleEvent(empty);
  EXPECT_FALSE(app.Clock()->otherText);
}

TEST(ScreenTest, FormatTimeGivesTwoDigitsEach) {
  // The view is not inserted anywhere; formatting needs neither an owner nor a screen.
  ClockView clock(TRect(0, 0, 10, 1));
  EXPECT_EQ(clock.FormatTime(9, 5, 3), "09:05:03");
  EXPECT_EQ(clock.FormatTime(23, 59, 0), "23:59:00");
}

// ---- Global commands ----------------------------------------------------------------

TEST(DispatchTest, UserToolCommandsReachTool100AndNoFurther) {
  ShellHome home;
  // The list gets 102 macros, numbered from 0, and each appends its own number to the file. Number
  // 101 exists, so a refusal further down comes from the range of commands and not from the end of
  // the list.
  for (int i = 0; i <= 101; ++i)
    GlobalSetup().Lists.KeyMacros->Insert(
        new KeyMacro("echo " + std::to_string(i) + " >> " + home / "ran", 0, 0, nullptr));
  MainApplication& app = home.Open();
  // message() gives back a non-null pointer when a view has taken the event and null when nobody
  // did.
  EXPECT_NE(message(&app, evCommand, cmUserTool + 100, nullptr), nullptr);
  EXPECT_EQ(testing::GetFile(home / "ran"), "100\n");
  EXPECT_EQ(message(&app, evCommand, cmUserToolLast + 1, nullptr), nullptr);
  // The commands append, so a tool run by mistake would have left a second line here.
  EXPECT_EQ(testing::GetFile(home / "ran"), "100\n");
}

TEST(DispatchTest, QuitAsksWhenTheSetupSaysSoAndNoKeepsTheProgramRunning) {
  for (uint16_t answer : {cmNo, cmYes}) {
    ShellHome home;
    GlobalSetup().Interface.Confirmation = 0x01;
    MainApplication& app = home.Open();
    // The answer is queued first, because HandleEvent runs the question box and does not return
    // until it is answered.
    home.driver->PushEvent(TEvent::Command(evCommand, answer));
    TEvent quit = TEvent::Command(evCommand, cmQuit);
    app.HandleEvent(quit);
    EXPECT_EQ(QuitConfirmed, answer == cmYes ? 1 : 0);
    // An end state of 0 means that the application's loop goes on; No has to leave it that way.
    EXPECT_EQ(app.endState, answer == cmYes ? cmQuit : 0);
  }
  ShellHome home;
  MainApplication& app = home.Open();
  TEvent quit = TEvent::Command(evCommand, cmQuit);
  // No answer is queued this time, since the confirmation flag is not set.
  app.HandleEvent(quit);  // no confirmation asked
  EXPECT_EQ(QuitConfirmed, 1);
}

TEST(DispatchTest, QuitGoesToAnOpenEditorWindowInstead) {
  std::vector<std::string> log;
  ShellHome home;
  MainApplication& app = home.Open();
  auto* editor = new TitledWindow(TRect(0, 0, 30, 10), "Editor", &log);
  app.deskTop->Insert(editor);
  // The second window is inserted last and so has the focus; finding the editor current afterwards
  // shows that the command brought it forward.
  app.deskTop->Insert(new TitledWindow(TRect(5, 5, 30, 10), "Other"));
  Hooks().activeEditorWindow = [&]() -> TWindow* { return editor; };
  // Inserting the windows may have logged events already; from here on the log holds just what the
  // quit command causes.
  log.clear();
  TEvent quit = TEvent::Command(evCommand, cmQuit);
  app.HandleEvent(quit);
  EXPECT_EQ(QuitConfirmed, 0);
  EXPECT_EQ(app.endState, 0);
  EXPECT_EQ(app.deskTop->current, editor);
  // An entry is the window's title and the command number, so this one proves that the editor got
  // the quit command and can ask its own questions.
  EXPECT_NE(std::find(log.begin(), log.end(), "Editor:" + std::to_string(cmQuit)), log.end());
}

TEST(DispatchTest, AViewIsDisposedOnceHoweverOftenItAsks) {
  ShellHome home;
  MainApplication& app = home.Open();
  auto* w = new TitledWindow(TRect(0, 0, 30, 10), "W");
  app.deskTop->Insert(w);
  // Both requests carry the same pointer. The first one frees the window, so the second has to be
  // compared with the views still there before the pointer is used.
  app.PutEvent(TEvent::Command(evCommand, cmDisposeView, w));
  app.PutEvent(TEvent::Command(evCommand, cmDisposeView, w));
  for (int i = 0; i < 2; ++i) {
    TEvent e;
    app.GetEvent(e);
    app.HandleEvent(e);  // the second one finds no such view (ASan watches)
  }
  EXPECT_EQ(ListedWindows(*app.deskTop).size(), 0u);
}

TEST(DispatchTest, TheInterfaceDialogStoresItsFlagsOnOkOnly) {
  for (uint16_t end : {cmCancel, cmOK}) {
    ShellHome home;
    MainApplication& app = home.Open();
    // The box is switched in both rounds; with Cancel the dialog is left with a changed value that
    // must not reach the setup.
    home.driver->PushKey(' ');  // the first check box: no prompt line
    home.driver->PushEvent(TEvent::Command(evCommand, end));
    TEvent e = TEvent::Command(evCommand, cmInterfaceSetup);
    app.HandleEvent(e);
    EXPECT_EQ(GlobalSetup().Interface.Interface, end == cmOK ? 0x01u : 0u);
  }
}

TEST(DispatchTest, TheMessageListDateSizeAboveEightBecomesNine) {
  ShellHome home;
  MainApplication& app = home.Open();
  home.driver->PushKey(kbTab);
  home.driver->PushKey(kbTab);  // to the date width
  home.driver->PushKey('9' | 0x0A00);
  home.driver->PushEvent(TEvent::Command(evCommand, cmOK));
  TEvent e = TEvent::Command(evCommand, cmMsgListSetup);
  // The dialog runs inside this call and takes the two tabs, the digit and the OK from the queue
  // in that order.
  app.HandleEvent(e);
  EXPECT_EQ(GlobalSetup().Record.MsgDateSize, 9);
}

TEST(DispatchTest, HelpWithoutAHelpFileShowsItsBox) {
  ShellHome home;
  MainApplication& app = home.Open();
  home.driver->PushEvent(TEvent::Command(evCommand, cmOK));
  // The box is gone when HandleEvent returns, so the screens are logged while it is open and
  // searched afterwards.
  home.driver->logScreens = true;
  TEvent e = TEvent::Command(evCommand, cmHelp);
  app.HandleEvent(e);
  EXPECT_NE(home.driver->seen.find("The help file cannot be opened."), std::string::npos);
  // The command counts as handled although there is no help to show, so no other view gets it.
  EXPECT_EQ(e.what, evNothing);
}

TEST(DispatchTest, ToggleLinesAsksTheTerminalForTheOtherHeight) {
  ShellHome home;
  MainApplication& app = home.Open();
  TEvent e = TEvent::Command(evCommand, cmToggleLines);
  app.HandleEvent(e);
  // The driver just records the request: from 25 rows the command asks for 50.
  EXPECT_EQ(home.driver->requestedRows, 50);
  EXPECT_EQ(e.what, evNothing);
}

TEST(DispatchTest, TheLockWaitBoxNamesTheFileAndEscGivesUp) {
  ShellHome home;
  home.Open();
  InstallRunServices();
  // Setting a handler gives back the one in place, so putting in an empty one gets hold of the
  // handler that InstallRunServices has just installed. The test then calls it directly, without a
  // real lock.
  LockWaitHandler handler = SetLockWaitHandler({});
  RemoveRunServices();
  ASSERT_TRUE(handler);
  // True tells the caller to go on waiting for the lock, false to give up.
  EXPECT_TRUE(handler("/fido/msgbase.jhr", 0));  // no key: wait on
  home.driver->logScreens = true;
  home.driver->PushKey(kbEsc);
  EXPECT_FALSE(handler("/fido/msgbase.jhr", 100));  // the screen as the key came
  EXPECT_NE(home.driver->seen.find("Waiting for the lock on /fido/msgbase.jhr"), std::string::npos);
  // The log above still has the box, but the present screen must not: giving up takes it away
  // again.
  EXPECT_EQ(home.driver->Text().find("Waiting for the lock"), std::string::npos);
}

// ---- Palette files -------------------------------------------------------------------

TEST(PaletteFileTest, SavingAndLoadingKeepEveryEntryButTheFixedOnes) {
  testing::TempDir dir;
  std::string palette(200, '\0');
  // Entry n holds the value n, so an entry that is lost or moved by one place shows up at once.
  for (size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<char>(i + 1);
  const std::string name = PaletteFileName(dir / "mine");
  EXPECT_EQ(name, dir / "mine.pal");
  ASSERT_EQ(SavePaletteFile(name, palette), 0);
  std::string bytes = testing::GetFile(name);
  // The file has a fixed size: a length byte, the 200 entries and 55 bytes behind them.
  ASSERT_EQ(bytes.size(), 256u);
  EXPECT_EQ(static_cast<uint8_t>(bytes[0]), 200);
  // The file holds the entries as they were given, the fixed ones too; these are replaced while
  // loading and not while saving.
  EXPECT_EQ(bytes.substr(1, 200), palette);
  std::string loaded;
  ASSERT_EQ(LoadPaletteFile(name, loaded), 0);
  // Entries count from 1, so entry n is at index n - 1.
  for (size_t entry = 1; entry <= 200; ++entry) {
    uint8_t expect = static_cast<uint8_t>(entry);
    // These eight entries get fixed colours whatever the file says: entry 139 was saved as 139 and
    // loads as 0x37, entry 146 loads as 0x1E.
    if (entry >= 139 && entry <= 146)
      expect = std::array<uint8_t, 8>{0x37, 0x3F, 0x3A, 0x13, 0x13, 0x30, 0x3E, 0x1E}[entry - 139];
    if (entry == 164) expect = 0x3F;
    EXPECT_EQ(static_cast<uint8_t>(loaded[entry - 1]), expect) << entry;
  }
}

TEST(PaletteFileTest, AShortOrForeignFileIsRefusedAndThePaletteStays) {
  testing::TempDir dir;
  const std::string palette(200, 'x');
  std::string bytes(201, '\x07');
  bytes[0] = static_cast<char>(200);
  // One file lacks the last entry, with 200 bytes instead of 201; the other has the full size but
  // a length byte of 100 instead of 200. Each fails just one of the two conditions.
  std::string shortFile = bytes.substr(0, 200), foreign = bytes;
  foreign[0] = 100;
  for (const std::string& content : {shortFile, foreign}) {
    testing::PutFile(dir / "p.pal", content);
    // The palette in use is passed as the target, so a loader that wrote into it before checking
    // the file would be noticed.
    std::string kept = palette;
    EXPECT_EQ(LoadPaletteFile(dir / "p.pal", kept), kPaletteFileRefused);
    EXPECT_EQ(kept, palette);
  }
  testing::PutFile(dir / "p.pal", bytes);  // 201 bytes are enough
  std::string taken = palette;
  EXPECT_EQ(LoadPaletteFile(dir / "p.pal", taken), 0);
  EXPECT_EQ(taken[0], '\x07');
}

TEST(PaletteFileTest, TheExtensionGoesOnTheFileNameNotOnTheDirectory) {
  // The dot in "my.dir" belongs to the directory, so the name still has no extension and gets one;
  // "mine.old" has its own and keeps it.
  EXPECT_EQ(PaletteFileName("my.dir/mine"), "my.dir/mine.pal");
  EXPECT_EQ(PaletteFileName("mine.old"), "mine.old");
  EXPECT_EQ(PaletteFileName("mine"), "mine.pal");
}

// ---- Window list ---------------------------------------------------------------------

TEST(WindowListTest, ClosingTheLastRowMovesTheSelectionUpAndARefusingWindowStays) {
  ShellHome home;
  MainApplication& app = home.Open();
  auto* a = new TitledWindow(TRect(0, 0, 30, 10), "A");
  auto* b = new TitledWindow(TRect(2, 2, 30, 10), "B");
  auto* c = new TitledWindow(TRect(4, 4, 30, 10), "C");
  // Each window goes in front of the ones before it, so the list starts with C, the last inserted.
  for (TView* w : {a, b, c}) app.deskTop->Insert(w);
  b->mayClose = false;
  // Front to back: C, B, A. To the last row (A) and close it; the selection moves up to
  // B, which refuses; then select what is focused.
  home.driver->PushKey(kbEnd);
  // In this dialog cmNo is the command that closes the focused window: the first one closes A, the
  // second is refused by B.
  home.driver->PushEvent(TEvent::Command(evCommand, cmNo));
  home.driver->PushEvent(TEvent::Command(evCommand, cmNo));
  home.driver->PushEvent(TEvent::Command(evCommand, cmOK));
  TEvent e = TEvent::Command(evCommand, cmWindowList);
  app.HandleEvent(e);
  std::vector<TView*> left = ListedWindows(*app.deskTop);
  EXPECT_EQ(left, (std::vector<TView*>{b, c}));  // B brought to the front
}

TEST(WindowListTest, AWindowClosedMeanwhileIsNeverDrawnOrSelected) {
  ShellHome home;
  MainApplication& app = home.Open();
  auto* a = new TitledWindow(TRect(0, 0, 30, 10), "A");
  app.deskTop->Insert(a);
  WindowCollection list;
  list.Insert(a);
  WindowListBox box(TRect(0, 0, 20, 5), 1, nullptr);
  box.NewList(&list);
  EXPECT_EQ(box.GetText(0, 20), "A");
  app.deskTop->Remove(a);
  // The list still holds the pointer to the freed window. GetText has to look for it on the
  // desktop before it reads the title, and an entry not found there gives an empty text.
  delete a;
  EXPECT_EQ(box.GetText(0, 20), "");
  // The pointer may be compared but not followed here, since the window no longer exists.
  EXPECT_FALSE(OnDesktop(*app.deskTop, a));
  box.NewList(nullptr);
}

// ---- Shut-down -----------------------------------------------------------------------

// A window that writes its state as it closes, as the area window does.
class StateWindow : public TitledWindow {
 public:
  using TitledWindow::TitledWindow;
  // This writes to the first area, so the setup and its area list have to outlive the window, and
  // a test that uses it needs at least one area.
  ~StateWindow() override {
    GlobalSetup().Record.PanelPos = StoredRect{1, 2, 41, 22};
    GlobalSetup().Areas.At(0).Description = "closed";
    GlobalSetup().Areas.At(0).UnreadCount = 7;
  }
};

TEST(ShutdownTest, WindowsCloseBeforeTheSetupIsSavedSoTheirStateIsKept) {
  ShellHome home;
  AddAreaDef("ONE", 'A');
  std::vector<std::string> order;
  Hooks().makeAreaWindow = [&]() -> TWindow* { return new StateWindow(TRect(0, 0, 40, 10), "Areas"); };
  // The hook notes the first area as it is when the cache is written: "closed" and 7 can be there
  // only if the window was destroyed before.
  Hooks().writeAreaCache = [&](const AreaList& areas) {
    order.push_back("cache:" + areas.At(0).Description + ":" + std::to_string(areas.At(0).UnreadCount));
    return 0;
  };
  home.Open();
  home.Close();
  EXPECT_EQ(order, (std::vector<std::string>{"cache:closed:7"}));
  SetupData reread;
  ASSERT_EQ(LoadSetup(reread, {CfgName, HomeDir}), SetupLoadResult::kLoaded);
  EXPECT_EQ(reread.Record.PanelPos, (StoredRect{1, 2, 41, 22}));
  // The destructor changed the area, not its definition. That the text is in the file shows that
  // the definitions were refilled from the areas between closing the windows and saving.
  ASSERT_EQ(reread.Lists.AreaDefs->Count(), 1);
  EXPECT_EQ(static_cast<AreaDef*>(reread.Lists.AreaDefs->At(0))->Description, "closed");
}

TEST(ShutdownTest, ASetupFileThatCannotBeWrittenIsReportedAndStaysAsItWas) {
  ShellHome home;
  // The text is no setup at all, so the slightest write to the file would show at the end.
  testing::PutFile(CfgName, "old contents");
  home.Open();
  FaultInjectingIo faulty;
  // Opening and renaming both fail, so neither writing the file in place nor moving a finished
  // copy over it can succeed.
  faulty.FailCalls(IoOp::kOpen, 1, -1, EACCES);
  faulty.FailCalls(IoOp::kRename, 1, -1, EACCES);
  {
    // The faults are limited to the shut-down; start-up before and the reading of the file
    // afterwards use the real system.
    ScopedFileIo use(faulty);
    home.Close();
  }
  // The failure is reported once, with the name of the file and the error number, and does not get
  // lost in the shut-down.
  ASSERT_EQ(home.report.errors.size(), 1u);
  EXPECT_NE(home.report.errors[0].find(CfgName), std::string::npos);
  EXPECT_NE(home.report.errors[0].find("(DOS error "), std::string::npos) << home.report.errors[0];
  EXPECT_EQ(testing::GetFile(CfgName), "old contents");
}

TEST(ShutdownTest, RefillingTheDefinitionsKeepsTheOldListWhenTheNewOneDoesNotFit) {
  AreaList areas;
  for (const char* tag : {"A", "B", "C"}) {
    auto item = std::make_unique<AreaItem>();
    item->Tag = tag;
    areas.Append(std::move(item));
  }
  // The limit is 2 and the growth 0, so the three areas cannot fit.
  TCollection defs(2, 0);  // room for two, no growth
  defs.Insert(new AreaDef("OLD1", "", "", kBaseJam, 'A', 0, 0, kKindEcho, 0, 0));
  defs.Insert(new AreaDef("OLD2", "", "", kBaseJam, 'A', 0, 0, kKindEcho, 0, 0));
  EXPECT_FALSE(RefillAreaDefs(areas, defs));
  // The refusal has to come before the old entries are freed; otherwise the setup would be saved
  // without its areas.
  ASSERT_EQ(defs.Count(), 2);
  EXPECT_EQ(static_cast<AreaDef*>(defs.At(0))->Tag, "OLD1");
  EXPECT_EQ(static_cast<AreaDef*>(defs.At(1))->Tag, "OLD2");
  // With C gone two areas are left, which just fill the collection, and the same call now replaces
  // both old entries.
  areas.Remove(&areas.At(2));
  EXPECT_TRUE(RefillAreaDefs(areas, defs));
  EXPECT_EQ(static_cast<AreaDef*>(defs.At(1))->Tag, "B");
}

TEST(ShutdownTest, TheArchiveTempIsEmptiedWholeWithoutFollowingLinksAndNeverWithoutAWorkDirectory) {
  testing::TempDir dir;
  std::filesystem::create_directories(dir / "work/temp/import-abc/deeper");
  std::filesystem::create_directories(dir / "outside");
  testing::PutFile(dir / "work/temp/a.txt", "a");
  testing::PutFile(dir / "work/temp/import-abc/deeper/b.txt", "b");
  testing::PutFile(dir / "target", "kept");
  testing::PutFile(dir / "outside/file", "kept too");
  std::filesystem::create_symlink(dir / "target", dir / "work/temp/link");
  std::filesystem::create_directory_symlink(dir / "outside", dir / "work/temp/import-abc/dirlink");
  // With an empty work directory the path would shrink to a relative "temp", so the current
  // directory gets such a folder with a file to lose.
  std::filesystem::create_directories(dir / "cwd/temp");
  testing::PutFile(dir / "cwd/temp/mine", "mine");
  std::filesystem::current_path(dir / "cwd");
  ClearArchiveTemp("");
  EXPECT_TRUE(std::filesystem::exists(dir / "cwd/temp/mine"));
  ClearArchiveTemp(dir / "work");
  // The directory itself stays and is merely emptied, down to the nested folders.
  EXPECT_TRUE(std::filesystem::is_empty(dir / "work/temp"));
  // The links are removed as entries; the file and the directory they point to keep their
  // contents.
  EXPECT_EQ(testing::GetFile(dir / "target"), "kept");
  EXPECT_EQ(testing::GetFile(dir / "outside/file"), "kept too");
  std::filesystem::current_path("/");
}

}  // namespace
}  // namespace velmora
