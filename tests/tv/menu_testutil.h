// Helpers for the menu tests: a sample menu tree, running a menu view on scripted
// input and taking the command it posts, and a deep comparison of menu trees.
#pragma once

#include <string>

#include "tv/headless_testutil.h"
#include "tv/menu.h"
#include "tv/menuview.h"

namespace velmora::testing {

// Commands above 255, which are always enabled.
inline constexpr uint16_t cmTestOpen = 1001, cmTestSave = 1002, cmTestExit = 1003,
                          cmTestCopy = 1004, cmTestAbout = 1005;

//  ~F~ile: ~O~pen (F3) | ~S~ave | --- | E~x~it (Alt+X)
//  ~E~dit: ~C~opy (Ctrl+Ins)
//  ~H~elp (an item of the bar itself, help context 77)
inline TMenu* SampleMenu() {
  return NewMenu(
      NewSubMenu("~F~ile", 10, NewMenu(
          NewItem("~O~pen", "F3", kbF3, cmTestOpen, 11,
          NewItem("~S~ave", "", kbNoKey, cmTestSave, 12,
          NewLine(
          NewItem("E~x~it", "Alt+X", kbAltX, cmTestExit, 13))))),
      NewSubMenu("~E~dit", 20, NewMenu(
          NewItem("~C~opy", "Ctrl+Ins", kbCtrlIns, cmTestCopy, 21)),
      NewItem("~H~elp", "", kbNoKey, cmTestAbout, 77))));
}

// The command the application would get next (0 when none was posted).
inline uint16_t TakePostedCommand(HeadlessApp& h) {
  TEvent e;
  h.app->GetEvent(e);
  return e.what == evCommand ? e.message.command : 0;
}

// Hands `start` to the view as the application would, then returns the posted command.
// The scripted events must end the menu loop.
inline uint16_t Drive(HeadlessApp& h, TView* view, TEvent start) {
  view->HandleEvent(start);
  return TakePostedCommand(h);
}

inline bool SameMenu(const TMenu* a, const TMenu* b, std::string* why) {
  if (a == nullptr || b == nullptr) return a == b;
  const TMenuItem* p = a->items;
  const TMenuItem* q = b->items;
  for (; p != nullptr && q != nullptr; p = p->next, q = q->next) {
    if (p->name != q->name || p->command != q->command || p->disabled != q->disabled ||
        p->keyCode != q->keyCode || p->helpCtx != q->helpCtx || p->param != q->param) {
      *why = "item " + p->name + " / " + q->name;
      return false;
    }
    if (!SameMenu(p->subMenu, q->subMenu, why)) return false;
  }
  if (p != q) *why = "item count";
  return p == q && a->IndexOf(a->deflt) == b->IndexOf(b->deflt);
}

}  // namespace velmora::testing
