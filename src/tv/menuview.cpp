// TMenuView: hotkeys, the key search of the menu tree, event handling and the stored
// form. The menu loop itself is in menuview_loop.cpp.
#include "tv/menuview.h"

#include "tv/base/keylayout.h"
#include "tv/group.h"
#include "tv/menu_stream.h"
#include "tv/menubox.h"

namespace velmora {

namespace {
// Normal, disabled and shortcut text, then the same when selected.
const TPalette kMenuViewPalette("\x02\x03\x04\x05\x06\x07", 6);
}  // namespace

TMenuView::TMenuView(const TRect& bounds, TMenu* aMenu, TMenuView* aParentMenu)
    : TView(bounds), parentMenu(aParentMenu), menu(aMenu) {
  // Broadcasts are not in a view's default mask; without this bit cmCommandSetChanged would not
  // arrive and the disabled flags would go stale.
  eventMask |= evBroadcast;
}

TMenuView::~TMenuView() {
  if (ownsMenu) delete menu;
}

const TPalette* TMenuView::GetPalette() const { return &kMenuViewPalette; }

// Searches this menu's own items only, not its submenus; HotKey is the search that covers the
// whole tree.
TMenuItem* TMenuView::FindItem(char ch) {
  if (menu == nullptr || ch == 0) return nullptr;
  char key = MenuKeyChar(ch);
  for (TMenuItem* p = menu->items; p != nullptr; p = p->next) {
    if (p->IsSeparator() || p->disabled) continue;
    // The qualifier is needed because the member HotKey, which takes a key code, hides the
    // function that extracts the hotkey from a name.
    char hot = velmora::HotKey(p->name);
    if (hot != 0 && hot == key) return p;
  }
  return nullptr;
}

TMenuItem* TMenuView::HotKey(uint16_t keyCode) { return FindMenuKey(menu, keyCode); }

TRect TMenuView::GetItemRect(const TMenuItem*) { return TRect(); }

TMenuView* TMenuView::TopMenu() {
  TMenuView* p = this;
  while (p->parentMenu != nullptr) p = p->parentMenu;
  return p;
}

TMenuView* TMenuView::NewSubView(const TRect& bounds, TMenu* aMenu, TMenuView* aParentMenu) {
  return new TMenuBox(bounds, aMenu, aParentMenu);
}

// Climbs from this menu towards the top until a current item has a help context of its own; if
// none has, the view's own helpCtx is used.
uint16_t TMenuView::GetHelpCtx() {
  TMenuView* c = this;
  while (c != nullptr &&
         (c->current == nullptr || c->current->helpCtx == hcNoContext || c->current->IsSeparator()))
    c = c->parentMenu;
  return c != nullptr ? c->current->helpCtx : helpCtx;
}

// For the items Open, separator, Exit the results are 0, -1 and 1.
int TMenuView::ItemIndex(const TMenuItem* item) const {
  if (menu == nullptr || item == nullptr) return -1;
  int i = 0;
  for (const TMenuItem* p = menu->items; p != nullptr; p = p->next) {
    if (p == item) return p->IsSeparator() ? -1 : i;
    if (!p->IsSeparator()) ++i;
  }
  return -1;
}

// Relies on the virtual GetItemRect. In a box a separator can be returned, because it has a line
// of its own; callers have to check for that.
TMenuItem* TMenuView::ItemAt(TPoint where) {
  if (menu == nullptr) return nullptr;
  TPoint mouse = MakeLocal(where);
  for (TMenuItem* p = menu->items; p != nullptr; p = p->next)
    if (GetItemRect(p).Contains(mouse)) return p;
  return nullptr;
}

void TMenuView::RunAndPost(TEvent& event, bool putBack) {
  // The event is put back before it is cleared, so the loop gets it as input and acts on the click
  // or key that opened the menu.
  if (putBack) PutEvent(event);
  ClearEvent(event);
  if (owner == nullptr) return;
  uint16_t command = owner->ExecView(this);
  // Posted only after the modal run has ended, so the command reaches the program and not the menu
  // loop.
  if (command != 0 && CommandEnabled(command)) PutEvent(TEvent::Command(evCommand, command));
}

void TMenuView::HandleEvent(TEvent& event) {
  if (menu == nullptr) return;
  switch (event.what) {
    case evMouseDown:
      RunAndPost(event, true);
      break;
    case evKeyDown: {
      uint16_t key = event.keyDown.keyCode;
      // For a key that is not an Alt combination the character is 0, which FindItem answers with
      // nullptr.
      if (FindItem(GetAltChar(key)) != nullptr) {
        RunAndPost(event, true);
        break;
      }
      if (key == kbLoneAlt && parentMenu == nullptr && (state & sfMenuAltToggle) &&
          !(state & sfMenuAltOpened)) {
        // The tap itself opens the bar; giving it back would close it again.
        state |= sfMenuAltOpened;
        RunAndPost(event, false);
        break;
      }
      // A shortcut anywhere in the tree posts its command without opening the menu. The command
      // set is asked again because the item's flag is only a copy of it.
      TMenuItem* p = HotKey(key);
      if (p != nullptr && CommandEnabled(p->command)) {
        PutEvent(TEvent::Command(evCommand, p->command));
        ClearEvent(event);
      }
      break;
    }
    case evCommand:
      // The event goes back so that the loop sees cmMenu itself and can either stay open without a
      // submenu or hand over.
      if (event.message.command == cmMenu) RunAndPost(event, true);
      break;
    case evBroadcast:
      if (event.message.command == cmCommandSetChanged && UpdateMenu(menu)) DrawView();
      break;
    default:
      break;
  }
}

bool UpdateMenu(TMenu* menu) {
  bool changed = false;
  if (menu == nullptr) return false;
  for (TMenuItem* p = menu->items; p != nullptr; p = p->next) {
    if (p->IsSeparator()) continue;
    if (p->HasSubMenu()) {
      // The call must stand to the left of `||`: with `changed` first, a change found earlier
      // would skip the remaining submenus and leave their flags stale.
      changed = UpdateMenu(p->subMenu) || changed;
    } else {
      bool disabled = !TView::CommandEnabled(p->command);
      if (disabled != p->disabled) {
        p->disabled = disabled;
        changed = true;
      }
    }
  }
  return changed;
}

void TMenuView::Store(TStream& s) const {
  StoreViewFields(s, *this);
  WriteMenu(s, menu);
}

void TMenuView::LoadFields(TStream& s) {
  LoadViewFields(s, *this);
  // The stored state may say the bar was open, but no loop is running after a load; a bit left set
  // would make HandleEvent ignore the next lone Alt.
  state &= ~sfMenuAltOpened;
  // Frees a previous menu only if it was owned, before the pointer is replaced. After a failed
  // read `menu` is nullptr, which the event handler and the loop both accept.
  if (ownsMenu) delete menu;
  menu = ReadMenu(s);
  ownsMenu = true;
}

}  // namespace velmora
