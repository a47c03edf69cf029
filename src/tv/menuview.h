// TMenuView: the common part of menu bars and menu boxes. It runs the menu loop
// (Execute): keys, mouse tracking, submenus opened as boxes below or beside the current
// item, and the chosen command as the result. Hotkeys match on either keyboard layout
// (a Cyrillic letter counts as the Latin character of its key).
//
// The program's menu states live in the state word above the library's flags:
// sfMenuAltOpened (the bar was opened by a lone Alt tap), sfMenuAltToggle (a lone Alt
// tap opens and closes this bar; cmMenu inside its loop hands over to the main menu)
// and sfMenuHandOver (cmMenu hands over, no Alt handling). A hand-over ends the loop at
// once with 0 and sends the broadcast cmMainMenu to the application.
#pragma once

#include "tv/menu.h"
#include "tv/view.h"

namespace velmora {

inline constexpr uint16_t sfMenuAltOpened = 0x1000;
inline constexpr uint16_t sfMenuAltToggle = 0x2000;
inline constexpr uint16_t sfMenuHandOver = 0x4000;

// The key code the application reports for a lone tap of Alt (a terminal cannot see
// one; F10 through the status line gives cmMenu instead).
inline constexpr uint16_t kbLoneAlt = 0x9900;

// How one run of the menu loop behaves.
struct TMenuLoopRules {
  // Lone Alt, cmHelp passed to the application, the cmMenu hand-over, state 1000h
  // cleared at every normal end.
  bool programRules = true;
  // Left and Right select the current item, as Enter does.
  bool arrowsSelect = false;
  // Every command event ends the loop.
  bool commandsEnd = false;
};

class TMenuView : public TView {
 public:
  TMenuView(const TRect& bounds, TMenu* aMenu = nullptr, TMenuView* aParentMenu = nullptr);
  ~TMenuView() override;

  uint16_t Execute() override;
  // The enabled item of this menu whose hotkey is `ch` (either layout), or nullptr.
  TMenuItem* FindItem(char ch);
  // The item's cells in this view.
  virtual TRect GetItemRect(const TMenuItem* item);
  uint16_t GetHelpCtx() override;
  const TPalette* GetPalette() const override;
  void HandleEvent(TEvent& event) override;
  // The enabled item with this key code anywhere in the menu tree, or nullptr.
  TMenuItem* HotKey(uint16_t keyCode);
  // The view that shows a submenu; a menu box by default.
  virtual TMenuView* NewSubView(const TRect& bounds, TMenu* aMenu, TMenuView* aParentMenu);
  void Store(TStream& s) const override;

  // True when the last run of the loop ended by handing over to the main menu.
  bool HandedOver() const { return handedOver_; }
  // The menu at the top of the chain of parent menus.
  TMenuView* TopMenu();

  TMenuView* parentMenu = nullptr;
  TMenu* menu = nullptr;
  TMenuItem* current = nullptr;
  // Whether the view deletes its menu (bars and loaded views do; boxes built for a
  // submenu show a part of their parent's menu).
  bool ownsMenu = false;

 protected:
  // One run of the menu loop under `rules`; Execute runs it with the default rules.
  uint16_t RunMenuLoop(const TMenuLoopRules& rules);
  // Runs this view modally in its owner and posts the chosen command.
  void RunAndPost(TEvent& event, bool putBack);
  // For loaders: the view fields and the menu from a stream.
  void LoadFields(TStream& s);
  // The index of an item counting items only (separators skipped), -1 for none.
  int ItemIndex(const TMenuItem* item) const;
  // The item under a screen position, or nullptr.
  TMenuItem* ItemAt(TPoint where);

 private:
  friend class TMenuLoop;
  bool handedOver_ = false;
};

// Updates the disabled flags of a menu tree from the command set; true when any changed.
bool UpdateMenu(TMenu* menu);

}  // namespace velmora
