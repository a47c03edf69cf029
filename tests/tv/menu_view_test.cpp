// Menu bars and boxes on the headless screen: the menu loop driven by keys, by mouse and
// by hotkeys typed on either keyboard layout, the key codes of items, and drawing.
#include <gtest/gtest.h>

#include <vector>

#include "tv/menubar.h"
#include "tv/menubox.h"
#include "tv/menu_testutil.h"

namespace velmora::testing {
namespace {

constexpr uint16_t kbAltF = 0x2100;  // Alt+F: the scan code of F, no character

// A typed character as the keyboard gives it (the scan code does not matter here).
uint16_t Typed(char c) { return static_cast<uint8_t>(c); }

struct BarFixture {
  BarFixture() {
    bar = new TMenuBar(TRect(0, 0, 80, 1), SampleMenu());
    h.app->Insert(bar);
  }
  uint16_t Run(TEvent start, std::initializer_list<uint16_t> keys) {
    for (uint16_t k : keys) h.driver->PushKey(k);
    return Drive(h, bar, start);
  }
  HeadlessApp h;
  TMenuBar* bar;
};

TEST(MenuBarKeys, KeysWalkTheMenusAndTheChosenCommandIsPosted) {
  struct Case {
    const char* what;
    TEvent start;
    std::vector<uint16_t> keys;
    uint16_t command;
  };
  TEvent altF = TEvent::Key(kbAltF);
  TEvent menu = TEvent::Command(evCommand, cmMenu);
  const Case cases[] = {
      {"Alt+F opens File on its first item", altF, {kbEnter}, cmTestOpen},
      {"Down moves", altF, {kbDown, kbEnter}, cmTestSave},
      {"Up wraps and skips the separator", altF, {kbUp, kbEnter}, cmTestExit},
      {"End then Up", altF, {kbEnd, kbUp, kbEnter}, cmTestSave},
      {"Right goes to the next submenu", altF, {kbRight, kbEnter}, cmTestCopy},
      {"a letter in the box", altF, {Typed('x')}, cmTestExit},
      {"Alt+letter of the bar from inside a box", altF, {0x1200 /* Alt+E */, kbEnter}, cmTestCopy},
      {"key code of an item inside the loop", altF, {kbCtrlIns}, cmTestCopy},
      {"Esc closes everything", altF, {kbEsc}, 0},
      {"cmMenu opens the bar without a box", menu, {kbRight, kbRight, kbEnter}, cmTestAbout},
      {"Down on the bar opens the box", menu, {kbDown, kbDown, kbEnter}, cmTestSave},
      {"a letter on the bar", menu, {Typed('h')}, cmTestAbout},
      {"Esc on the bar", menu, {kbEsc}, 0},
      {"Ctrl+X is Down, Ctrl+D is Right", altF, {0x2D18, 0x2004, kbEnter}, cmTestCopy},
  };
  for (const Case& c : cases) {
    BarFixture f;
    for (uint16_t k : c.keys) f.h.driver->PushKey(k);
    EXPECT_EQ(Drive(f.h, f.bar, c.start), c.command) << c.what;
    EXPECT_EQ(f.bar->current, nullptr) << c.what;
  }
}

TEST(MenuBarKeys, HotkeysMatchOnEitherKeyboardLayout) {
  // "~F~ile" is reached by F, f and by the Cyrillic letters on the F key (А, а); E~x~it
  // by x and by Ч/ч on the X key; ~H~elp by р (on the H key).
  struct Case { char typed; std::vector<uint16_t> then; uint16_t command; };
  const Case cases[] = {
      {'F', {kbEnter}, cmTestOpen},      {'f', {kbEnter}, cmTestOpen},
      {'\x80', {kbEnter}, cmTestOpen},   {'\xA0', {kbEnter}, cmTestOpen},
      {'\xE0', {}, cmTestAbout},         {'\x90', {}, cmTestAbout},
      {'\xE4', {kbEsc}, 0},  // ф sits on the A key: no item
  };
  for (const Case& c : cases) {
    BarFixture f;
    f.h.driver->PushKey(Typed(c.typed));
    for (uint16_t k : c.then) f.h.driver->PushKey(k);
    EXPECT_EQ(Drive(f.h, f.bar, TEvent::Command(evCommand, cmMenu)), c.command)
        << std::hex << int(static_cast<uint8_t>(c.typed));
  }
  for (char x : {'x', 'X', '\x97', '\xE7'}) {
    BarFixture f;
    f.h.driver->PushKey(Typed(x));
    EXPECT_EQ(Drive(f.h, f.bar, TEvent::Key(kbAltF)), cmTestExit)
        << std::hex << int(static_cast<uint8_t>(x));
  }
}

TEST(MenuBarKeys, ItemKeyCodesPostCommandsWithoutOpeningTheMenu) {
  BarFixture f;
  EXPECT_EQ(Drive(f.h, f.bar, TEvent::Key(kbAltX)), cmTestExit);
  TEvent other = TEvent::Key(kbF4);
  f.bar->HandleEvent(other);
  EXPECT_EQ(other.what, evKeyDown);  // not taken
  // A disabled item's key is not taken either.
  f.bar->menu->At(0)->subMenu->At(0)->disabled = true;
  TEvent f3 = TEvent::Key(kbF3);
  f.bar->HandleEvent(f3);
  EXPECT_EQ(f3.what, evKeyDown);
}

TEvent PressOnFile() {
  TEvent down;
  down.what = evMouseDown;
  down.mouse.where = {3, 0};
  down.mouse.buttons = mbLeftButton;
  return down;
}

TEST(MenuBarMouse, ClicksAndDragsChooseItems) {
  // The bar: "  File  Edit  Help"; File's box opens at (0,1): Open on row 2, Save on 3.
  {
    BarFixture f;
    f.h.driver->PushMouse(evMouseUp, {3, 0});
    f.h.driver->PushClick({4, 3});
    EXPECT_EQ(Drive(f.h, f.bar, PressOnFile()), cmTestSave);
  }
  {
    BarFixture f;
    f.h.driver->PushMouse(evMouseMove, {4, 5}, mbLeftButton);  // Exit, past the separator
    f.h.driver->PushMouse(evMouseUp, {4, 5});
    EXPECT_EQ(Drive(f.h, f.bar, PressOnFile()), cmTestExit);
  }
  {
    // Dragging along the bar switches boxes; releasing on Help's bar item chooses it.
    BarFixture f;
    f.h.driver->PushMouse(evMouseMove, {9, 0}, mbLeftButton);
    f.h.driver->PushMouse(evMouseMove, {15, 0}, mbLeftButton);
    f.h.driver->PushMouse(evMouseUp, {15, 0});
    EXPECT_EQ(Drive(f.h, f.bar, PressOnFile()), cmTestAbout);
  }
  {
    // A click outside every menu closes it with nothing chosen.
    BarFixture f;
    f.h.driver->PushMouse(evMouseUp, {3, 0});
    f.h.driver->PushClick({60, 15});
    EXPECT_EQ(Drive(f.h, f.bar, PressOnFile()), 0);
  }
}

TEST(MenuDrawing, BarAndBoxShowItemsFramesAndRightHandTexts) {
  BarFixture f;
  auto* box = new TMenuBox(TRect(0, 1, 80, 24), f.bar->menu->At(0)->subMenu, f.bar);
  f.h.app->Insert(box);
  f.h.app->FlushScreen();
  EXPECT_EQ(f.h.driver->Line(0).substr(0, 20), "  File  Edit  Help  ");
  // Width: "Exit" 4 + 6 + "Alt+X" 5 + 2 = 17.
  EXPECT_EQ(box->size.x, 17);
  EXPECT_EQ(box->size.y, 6);
  auto starts = [&](int y, const std::string& text) {
    return f.h.driver->Line(y).rfind(text, 0) == 0;
  };
  EXPECT_TRUE(starts(1, " ┌─────────────┐ ")) << f.h.driver->Line(1);
  EXPECT_TRUE(starts(2, " │ Open     F3 │ ")) << f.h.driver->Line(2);
  EXPECT_TRUE(starts(4, " ├─────────────┤ ")) << f.h.driver->Line(4);
  EXPECT_TRUE(starts(5, " │ Exit  Alt+X │ ")) << f.h.driver->Line(5);
  // The hotkey letter is highlighted.
  EXPECT_NE(f.h.driver->AttrAt(3, 2), f.h.driver->AttrAt(4, 2));
  // A box that does not fit is pushed left and up into its bounds.
  TMenuBox pushed(TRect(70, 20, 80, 25), f.bar->menu->At(0)->subMenu, nullptr);
  EXPECT_EQ(pushed.GetBounds(), TRect(63, 19, 80, 25));
}

TEST(MenuView, HelpContextIsThatOfTheCurrentItemUpTheParentChain) {
  BarFixture f;
  TMenuBox box(TRect(0, 1, 80, 24), f.bar->menu->At(0)->subMenu, f.bar);
  box.helpCtx = 5;
  EXPECT_EQ(box.GetHelpCtx(), 5);  // nothing current anywhere: the view's own
  f.bar->current = f.bar->menu->At(0);
  EXPECT_EQ(box.GetHelpCtx(), 10);
  box.current = box.menu->At(1);
  EXPECT_EQ(box.GetHelpCtx(), 12);
  box.current = box.menu->At(2);  // a separator gives no context
  EXPECT_EQ(box.GetHelpCtx(), 10);
}

}  // namespace
}  // namespace velmora::testing
