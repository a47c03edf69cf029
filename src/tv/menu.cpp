// Menu records, builders, copy and search.
#include "tv/menu.h"

#include <utility>

#include "tv/view.h"

namespace velmora {

// Each value packs two palette entries. The disabled pairs repeat one entry in both bytes, so both
// parts of such an item look alike.
TMenuColors::TMenuColors(const TView& view)
    : normal(view.GetColor(0x0301)), select(view.GetColor(0x0604)),
      normDisabled(view.GetColor(0x0202)), selDisabled(view.GetColor(0x0505)) {}

// An item owns its submenu and the items after it, so unlink it from next before deleting it
// alone.
TMenuItem::~TMenuItem() {
  delete subMenu;
  DeleteChain(next);
}

TMenu::~TMenu() { delete items; }

int TMenu::Count() const {
  int n = 0;
  for (const TMenuItem* p = items; p != nullptr; p = p->next) ++n;
  return n;
}

TMenuItem* TMenu::At(int index) const {
  TMenuItem* p = items;
  for (int i = 0; p != nullptr && i < index; ++i) p = p->next;
  // A negative index skips the loop and would yield the first item, hence the test; an index past
  // the end has already run p to null.
  return index >= 0 ? p : nullptr;
}

int TMenu::IndexOf(const TMenuItem* item) const {
  int i = 0;
  for (const TMenuItem* p = items; p != nullptr; p = p->next, ++i)
    if (p == item) return i;
  return -1;
}

TMenuItem* NewItem(std::string name, std::string param, uint16_t keyCode, uint16_t command,
                   uint16_t helpCtx, TMenuItem* next) {
  auto* item = new TMenuItem;
  item->name = std::move(name);
  item->param = std::move(param);
  item->keyCode = keyCode;
  item->command = command;
  item->helpCtx = helpCtx;
  // The state is taken once, at creation; a command enabled or disabled later does not change it
  // here.
  item->disabled = !TView::CommandEnabled(command);
  item->next = next;
  return item;
}

TMenuItem* NewLine(TMenuItem* next) {
  auto* item = new TMenuItem;
  item->next = next;
  return item;
}

TMenuItem* NewSubMenu(std::string name, uint16_t helpCtx, TMenu* subMenu, TMenuItem* next) {
  auto* item = new TMenuItem;
  item->name = std::move(name);
  item->helpCtx = helpCtx;
  item->subMenu = subMenu;
  item->next = next;
  return item;
}

TMenu* NewMenu(TMenuItem* items) {
  auto* menu = new TMenu;
  menu->items = items;
  menu->deflt = items;
  return menu;
}

// Joins the chains in place without copying, so the tail then belongs to the head's chain. An
// empty head simply gives the tail.
TMenuItem* AppendItems(TMenuItem* head, TMenuItem* tail) {
  if (head == nullptr) return tail;
  TMenuItem* p = head;
  while (p->next != nullptr) p = p->next;
  p->next = tail;
  return head;
}

TMenu* CopyMenu(const TMenu* menu) {
  if (menu == nullptr) return nullptr;
  auto* copy = new TMenu;
  // Points at the link to fill next, first the menu's items and then each item's next, so the
  // first item needs no special case.
  TMenuItem** slot = &copy->items;
  for (const TMenuItem* p = menu->items; p != nullptr; p = p->next) {
    auto* item = new TMenuItem;
    item->name = p->name;
    item->command = p->command;
    item->disabled = p->disabled;
    item->keyCode = p->keyCode;
    item->helpCtx = p->helpCtx;
    item->param = p->param;
    item->subMenu = CopyMenu(p->subMenu);
    // The default is carried over to the matching new item; the old pointer would refer into the
    // source menu.
    if (p == menu->deflt) copy->deflt = item;
    *slot = item;
    slot = &item->next;
  }
  return copy;
}

// The start item must belong to this menu, as the backward search relies on finding it in the
// chain. Separators are skipped; if nothing else is there, the walk comes back round to the start
// item.
TMenuItem* StepMenuItem(const TMenu& menu, TMenuItem* from, bool forwards) {
  if (from == nullptr) return nullptr;
  TMenuItem* p = from;
  do {
    if (forwards) {
      p = p->next != nullptr ? p->next : menu.items;
    } else {
      // The item before p, wrapping to the last.
      TMenuItem* target = p == menu.items ? nullptr : p;
      // For the first item the target is null, so the search stops at the item without a
      // successor, which is the last.
      TMenuItem* q = menu.items;
      while (q->next != target) q = q->next;
      p = q;
    }
  } while (p->IsSeparator() && p != from);
  return p;
}

TMenuItem* FindMenuKey(const TMenu* menu, uint16_t keyCode) {
  // Code 0 means no key and must not match items that have no shortcut.
  if (menu == nullptr || keyCode == 0) return nullptr;
  for (TMenuItem* p = menu->items; p != nullptr; p = p->next) {
    if (p->IsSeparator()) continue;
    if (p->HasSubMenu()) {
      // Submenus are searched in place, depth first, so the earliest enabled item with the key
      // wins.
      if (TMenuItem* found = FindMenuKey(p->subMenu, keyCode)) return found;
    } else if (!p->disabled && p->keyCode == keyCode) {
      return p;
    }
  }
  return nullptr;
}

}  // namespace velmora
