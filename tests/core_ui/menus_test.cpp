// The program's menu classes on the headless screen: the lone-Alt states and the
// hand-over from a window's bar to the hidden main bar, the bar hidden by Interface
// bits, the check menu's results, the pop-up menu's Left and Right, and the stored bars.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/ui/menus.h"
#include "core_ui/widget_testutil.h"
#include "tv/application.h"
#include "tv/drivers/headless_driver.h"
#include "tv/headless_testutil.h"
#include "tv/menu_stream.h"
#include "tv/statusline.h"
#include "tv/window.h"

namespace velmora {
namespace {

constexpr uint16_t cmOpenTest = 1001, cmReplyTest = 1101, cmDeleteTest = 1102;

// Keeps every screen it is shown, so that a test can tell what was on screen meanwhile.
using testing::RecordingDriver;

// Logs the commands that reach the application's event handling.
class LoggingApp : public TApplication {
 public:
  LoggingApp(std::unique_ptr<TDriver> d, std::vector<uint16_t>* log)
      : TApplication(std::move(d)), log_(log) {}
  void HandleEvent(TEvent& event) override {
    if (event.what == evCommand) log_->push_back(event.message.command);
    TApplication::HandleEvent(event);
  }

 private:
  std::vector<uint16_t>* log_;
};

// The application with the main bar, a status line turning F10 into cmMenu, and a
// window with its own bar and a selected view in it.
struct Screen {
  Screen() {
    RegisterMenuClasses();
    auto d = std::make_unique<RecordingDriver>();
    driver = d.get();
    app = std::make_unique<LoggingApp>(std::move(d), &commands);
    line = new TStatusLine(TRect(0, 24, 80, 25),
                           NewStatusDef(0, 0xFFFF, NewStatusKey("", kbF10, cmMenu)));
    app->Insert(line);
    TProgram::statusLine = line;
    mainBar = new HideableMenuBar(TRect(0, 0, 80, 1), NewMenu(
        NewSubMenu("~F~ile", 0, NewMenu(NewItem("~O~pen", "", 0, cmOpenTest, 0)))));
    app->Insert(mainBar);
    TProgram::menuBar = mainBar;
    window = new TWindow(TRect(0, 4, 60, 15), "Reader", 1);
    windowBar = new OptionMenuBar(TRect(1, 1, 59, 2), NewMenu(
        NewItem("~R~eply", "", 0, cmReplyTest, 0,
        NewItem("~D~elete", "", 0, cmDeleteTest, 0))), 2);
    window->Insert(windowBar);
    probe = new ProbeView(TRect(1, 2, 20, 4), "probe", &log);
    window->Insert(probe);
    probe->Select();
    app->deskTop->Insert(window);
    app->FlushScreen();
  }
  ~Screen() {
    OptionMenuBar::interfaceSource = nullptr;
    TProgram::statusLine = nullptr;
    TProgram::menuBar = nullptr;
  }
  TEvent NextEvent() {
    TEvent e;
    app->GetEvent(e);
    return e;
  }
  bool Logged(uint16_t command) const {
    return std::find(commands.begin(), commands.end(), command) != commands.end();
  }
  RecordingDriver* driver;
  std::unique_ptr<TApplication> app;
  TStatusLine* line;
  HideableMenuBar* mainBar;
  TWindow* window;
  OptionMenuBar* windowBar;
  ProbeView* probe;
  std::vector<std::string> log;
  std::vector<uint16_t> commands;
};

TEST(LoneAlt, ATapOpensTheWindowBarAndASecondTapClosesIt) {
  Screen s;
  s.windowBar->state |= sfMenuAltToggle;
  s.driver->PushKey(kbLoneAlt);
  TEvent tap = TEvent::Key(kbLoneAlt);
  s.windowBar->HandleEvent(tap);
  EXPECT_EQ(tap.what, evNothing);
  EXPECT_EQ(s.NextEvent().what, evNothing);  // the second tap was the loop's
  EXPECT_FALSE(s.windowBar->GetState(sfMenuAltOpened));
  // Opened by a tap, the bar works as usual.
  s.driver->PushKey(kbRight);
  s.driver->PushKey(kbEnter);
  tap = TEvent::Key(kbLoneAlt);
  s.windowBar->HandleEvent(tap);
  TEvent chosen = s.NextEvent();
  EXPECT_EQ(chosen.what, evCommand);
  EXPECT_EQ(chosen.message.command, cmDeleteTest);
  EXPECT_FALSE(s.windowBar->GetState(sfMenuAltOpened));
}

TEST(LoneAlt, WithoutTheToggleStateATapIsLeftAlone) {
  Screen s;
  for (uint16_t st : {uint16_t{0}, sfMenuHandOver, uint16_t(sfMenuAltToggle | sfMenuAltOpened)}) {
    s.windowBar->state = (s.windowBar->state & ~0x7000) | st;
    TEvent tap = TEvent::Key(kbLoneAlt);
    s.windowBar->HandleEvent(tap);  // would run the loop on an empty script and throw
    EXPECT_EQ(tap.what, evKeyDown) << st;
  }
}

TEST(HandOver, CmMenuInTheWindowBarRunsTheMainMenuWhichIsHiddenAfterwards) {
  for (uint16_t st : {sfMenuAltToggle, sfMenuHandOver}) {
    Screen s;
    s.windowBar->state |= st;
    ASSERT_FALSE(s.mainBar->GetState(sfVisible));
    // Open the window bar, press F10 (cmMenu through the status line), choose File/Open
    // in the main menu.
    s.driver->PushKey(kbF10);
    s.driver->PushKey(kbDown);
    s.driver->PushKey(kbEnter);
    TEvent start = st == sfMenuAltToggle ? TEvent::Key(kbLoneAlt) : TEvent::Command(evCommand, cmMenu);
    s.windowBar->HandleEvent(start);
    EXPECT_TRUE(s.windowBar->HandedOver()) << st;
    EXPECT_FALSE(s.windowBar->GetState(sfMenuAltOpened));
    EXPECT_EQ(s.windowBar->current, nullptr);
    EXPECT_TRUE(s.driver->EverShowed("  File  ")) << st;
    EXPECT_FALSE(s.mainBar->GetState(sfVisible)) << st;
    // The main bar handed its command straight to the application.
    EXPECT_TRUE(s.Logged(cmOpenTest)) << st;
    EXPECT_EQ(s.NextEvent().what, evNothing);
  }
}

TEST(HandOver, TheMainBarWithTheLoneAltStateHandsOverToItselfOnce) {
  // The stored main bar carries 2000h: F10 (cmMenu) goes through the hand-over to the
  // bar itself, whose state is cut to sfActive first, so its own run is the library's.
  Screen s;
  s.mainBar->state |= sfMenuAltToggle;
  s.driver->PushKey(kbDown);
  s.driver->PushKey(kbEnter);
  TEvent f10 = TEvent::Command(evCommand, cmMenu);
  s.mainBar->HandleEvent(f10);
  EXPECT_TRUE(s.Logged(cmOpenTest));
  EXPECT_TRUE(s.driver->EverShowed("  File  "));
  EXPECT_FALSE(s.mainBar->GetState(sfVisible));
  EXPECT_TRUE(s.mainBar->GetState(sfMenuAltToggle));  // still opened by a lone Alt tap
  // A lone Alt tap opens the bar and a second one closes it.
  Screen t;
  t.mainBar->state |= sfMenuAltToggle;
  t.driver->PushKey(kbLoneAlt);
  TEvent tap = TEvent::Key(kbLoneAlt);
  t.mainBar->HandleEvent(tap);
  EXPECT_EQ(tap.what, evNothing);
  EXPECT_TRUE(t.driver->EverShowed("  File  "));
  EXPECT_FALSE(t.mainBar->GetState(sfVisible));
  EXPECT_FALSE(t.mainBar->GetState(sfMenuAltOpened));
}

TEST(HandOver, WithoutTheStatesCmMenuInsideTheBarIsTheLibraryOne) {
  Screen s;
  s.driver->PushKey(kbF10);  // ignored by a bar without a parent
  s.driver->PushKey(kbEnter);
  TEvent start = TEvent::Command(evCommand, cmMenu);
  s.windowBar->HandleEvent(start);
  EXPECT_FALSE(s.windowBar->HandedOver());
  TEvent chosen = s.NextEvent();
  EXPECT_EQ(chosen.message.command, cmReplyTest);
}

TEST(OptionMenuBar, InterfaceBitsHideTheBarExceptWhileItsMenuRuns) {
  struct Case { uint32_t interfaceFlags; uint32_t mask; bool visible; };
  for (Case c : {Case{0, 2, true}, Case{2, 2, false}, Case{0x42, 2, false}, Case{2, 0x80, true},
                 Case{0x1080, 0x1080, false}, Case{0x1000, 0x1080, true}}) {
    Screen s;
    uint32_t flags = c.interfaceFlags;
    OptionMenuBar::interfaceSource = [flags] { return flags; };
    s.windowBar->optionMask = c.mask;
    TEvent any = TEvent::Key(kbF4);
    s.windowBar->HandleEvent(any);
    EXPECT_EQ(s.windowBar->GetState(sfVisible), c.visible) << c.interfaceFlags << "/" << c.mask;
    s.driver->screens.clear();
    s.driver->PushKey(kbEsc);
    TEvent open = TEvent::Command(evCommand, cmMenu);
    s.windowBar->HandleEvent(open);
    EXPECT_TRUE(s.driver->EverShowed(" Reply  Delete ")) << c.interfaceFlags << "/" << c.mask;
    EXPECT_EQ(s.windowBar->GetState(sfVisible), c.visible) << c.interfaceFlags << "/" << c.mask;
  }
}

// ---- CheckMenuBox ------------------------------------------------------------------

TMenu* CheckList() {
  return NewMenu(NewItem("~A~lpha", "", 0, 1201, 0,
                 NewItem("~B~eta", "", 0, 1202, 0,
                 NewItem("~G~amma", "", 0, 1203, 0,
                 NewItem("~D~elta", "", 0, 1204, 0)))));
}

// The box sits at (10,5); item k (from 0) is on screen row 6+k, its text from column 13.
TEvent Press(int item, uint8_t buttons) {
  TEvent e;
  e.what = evMouseDown;
  e.mouse.where = {14, 6 + item};
  e.mouse.buttons = buttons;
  return e;
}

TEST(CheckMenuBox, ResultsTable) {
  struct Case {
    const char* what;
    uint32_t mask;
    std::vector<TEvent> events;
    uint32_t result;
    int currentAfter;
  };
  auto k = [](uint16_t code) { return TEvent::Key(code); };
  TEvent outside;
  outside.what = evMouseDown;
  outside.mouse.where = {70, 20};
  outside.mouse.buttons = mbLeftButton;
  const Case cases[] = {
      {"Esc cancels", 0x5, {k(kbEsc)}, kCheckMenuCancelled, 0},
      {"Enter with nothing checked checks the current", 0, {k(kbDown), k(kbEnter)}, 0x2, 1},
      {"Enter with checks keeps them", 0x5, {k(kbDown), k(kbEnter)}, 0x5, 1},
      {"Space checks and moves on", 0x5, {k(kbDown), k(kbSpace), k(kbEnter)}, 0x7, 2},
      {"Space unchecks", 0x5, {k(kbSpace), k(kbEnter)}, 0x4, 1},
      {"End then Enter", 0, {k(kbEnd), k(kbEnter)}, 0x8, 3},
      {"Up wraps", 0, {k(kbUp), k(kbEnter)}, 0x8, 3},
      {"a hotkey picks that item alone", 0x9, {k('g')}, 0x4, 2},
      {"Alt+hotkey", 0x9, {k(0x2200) /* Alt+G */}, 0x4, 2},
      {"hotkey on the Cyrillic layout", 0x9, {k(0xAF) /* п on the G key */}, 0x4, 2},
      {"right button toggles and goes on", 0x1, {Press(3, mbRightButton), Press(0, mbRightButton), k(kbEnter)}, 0x8, 0},
      {"left click with nothing checked", 0, {Press(1, mbLeftButton)}, 0x2, 1},
      {"left click with checks keeps them", 0x1, {Press(2, mbLeftButton)}, 0x1, 2},
      {"a press outside ends", 0x3, {outside}, 0x3, 0},
  };
  for (const Case& c : cases) {
    HeadlessApp h;
    std::unique_ptr<TMenu> menu(CheckList());
    CheckMenuBox box(TRect(10, 5, 70, 20), menu.get(), nullptr, c.mask);
    for (const TEvent& e : c.events) h.driver->PushEvent(e);
    EXPECT_EQ(h.app->ExecView(&box), 0) << c.what;
    EXPECT_EQ(box.checkMask, c.result) << c.what;
    EXPECT_EQ(menu->IndexOf(menu->deflt), c.currentAfter) << c.what;
  }
}

TEST(CheckMenuBox, CheckedLinesShowTheMark) {
  HeadlessApp h;
  std::unique_ptr<TMenu> menu(CheckList());
  auto* box = new CheckMenuBox(TRect(10, 5, 70, 20), menu.get(), nullptr, 0x5);
  h.app->Insert(box);
  h.app->FlushScreen();
  std::vector<uint8_t> marks;
  for (int item = 0; item < 4; ++item) marks.push_back(h.driver->CharAt(12, 6 + item));
  EXPECT_EQ(marks, (std::vector<uint8_t>{0xFB, ' ', 0xFB, ' '}));
  EXPECT_EQ(h.driver->CharAt(13, 6), 'A');
}

// ---- PopupMenuBox ------------------------------------------------------------------

TEST(PopupMenuBox, LeftAndRightChooseAndCommandsEndTheLoop) {
  struct Case { const char* what; std::vector<TEvent> events; uint16_t result; uint16_t putBack; };
  auto k = [](uint16_t code) { return TEvent::Key(code); };
  const Case cases[] = {
      {"Right chooses the current item", {k(kbDown), k(kbRight)}, 1202, 0},
      {"Left chooses too", {k(kbLeft)}, 1201, 0},
      {"Enter", {k(kbEnd), k(kbEnter)}, 1204, 0},
      {"Esc", {k(kbEsc)}, 0, 0},
      {"a command ends the loop and is given back", {TEvent::Command(evCommand, 1500)}, 0, 1500},
      {"cmMenu too, with no hand-over", {TEvent::Command(evCommand, cmMenu)}, 0, cmMenu},
  };
  for (const Case& c : cases) {
    HeadlessApp h;
    std::unique_ptr<TMenu> menu(CheckList());
    PopupMenuBox box(TRect(10, 5, 70, 20), menu.get(), nullptr);
    box.state |= sfMenuHandOver | sfMenuAltOpened;
    for (const TEvent& e : c.events) h.driver->PushEvent(e);
    EXPECT_EQ(h.app->ExecView(&box), c.result) << c.what;
    TEvent next;
    h.app->GetEvent(next);
    EXPECT_EQ(next.what == evCommand ? next.message.command : 0, c.putBack) << c.what;
  }
  // Esc clears the lone-Alt state.
  HeadlessApp h;
  std::unique_ptr<TMenu> menu(CheckList());
  PopupMenuBox box(TRect(10, 5, 70, 20), menu.get(), nullptr);
  box.state |= sfMenuAltOpened;
  h.driver->PushKey(kbEsc);
  h.app->ExecView(&box);
  EXPECT_FALSE(box.GetState(sfMenuAltOpened));
}

// ---- Stored bars -------------------------------------------------------------------

TEST(StoredBars, HideableAndOptionBarsRoundTripWithTheirTypeNumbers) {
  RegisterMenuClasses();
  HideableMenuBar main(TRect(0, 0, 80, 1), NewMenu(NewItem("~Q~uit", "Alt+X", kbAltX, 1, 0)));
  OptionMenuBar own(TRect(1, 1, 59, 2), NewMenu(NewItem("~R~eply", "", 0, cmReplyTest, 4)), 0x1080);
  TMemoryStream s;
  s.Put(&main);
  size_t split = s.Bytes().size();
  s.Put(&own);
  const std::vector<uint8_t>& b = s.Bytes();
  EXPECT_EQ(std::vector<uint8_t>(b.begin(), b.begin() + 4), (std::vector<uint8_t>{0xD0, 0x07, 0, 0}));
  EXPECT_EQ(std::vector<uint8_t>(b.begin() + split, b.begin() + split + 4),
            (std::vector<uint8_t>{0x06, 0x08, 0, 0}));
  EXPECT_EQ(std::vector<uint8_t>(b.end() - 4, b.end()), (std::vector<uint8_t>{0x80, 0x10, 0, 0}));
  s.Seek(0);
  std::unique_ptr<HideableMenuBar> main2(s.Get<HideableMenuBar>());
  std::unique_ptr<OptionMenuBar> own2(s.Get<OptionMenuBar>());
  ASSERT_TRUE(s.ok());
  ASSERT_NE(main2, nullptr);
  ASSERT_NE(own2, nullptr);
  EXPECT_EQ(main2->menu->items->name, "~Q~uit");
  EXPECT_EQ(main2->menu->items->param, "Alt+X");
  EXPECT_FALSE(main2->GetState(sfVisible));
  EXPECT_EQ(own2->optionMask, 0x1080u);
  EXPECT_EQ(own2->GetBounds(), own.GetBounds());
  EXPECT_EQ(own2->menu->items->helpCtx, 4);
  // The check and pop-up boxes are not stored objects.
  TMemoryStream refused;
  std::unique_ptr<TMenu> menu(CheckList());
  PopupMenuBox popup(TRect(0, 0, 20, 10), menu.get(), nullptr);
  refused.Put(&popup);
  EXPECT_EQ(refused.Status(), stPutError);
}

}  // namespace
}  // namespace velmora
