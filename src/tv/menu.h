// Menu records: the items of a menu bar or box (name with its '~' hotkey, command, key
// code, help context, right-hand text or submenu; a separator has no name), the menu
// with its default item, the builders that chain them, a deep copy and the search of a
// menu tree by key code.
//
//   TMenu* m = NewMenu(
//       NewSubMenu("~F~ile", hcNoContext, NewMenu(
//           NewItem("~O~pen", "F3", kbF3, cmOpen, hcNoContext,
//           NewLine(
//           NewItem("E~x~it", "Alt+X", kbAltX, cmQuit, hcNoContext)))),
//       NewItem("~H~elp", "", kbNoKey, cmHelp, hcNoContext)));
#pragma once

#include <cstdint>
#include <string>

namespace velmora {

class TView;

// Deletes a chain of records linked by `next` one by one (no deep recursion) and
// leaves the head null.
template <class T>
void DeleteChain(T*& head) {
  T* p = head;
  head = nullptr;
  while (p != nullptr) {
    T* n = p->next;
    p->next = nullptr;
    delete p;
    p = n;
  }
}

// The four text colours of menu and status line entries (each a normal and a highlight
// attribute, as MoveCStr takes them), from palette entries 1-6 of the view.
struct TMenuColors {
  explicit TMenuColors(const TView& view);
  uint16_t For(bool disabled, bool selected) const {
    return disabled ? (selected ? selDisabled : normDisabled) : (selected ? select : normal);
  }
  uint16_t normal, select, normDisabled, selDisabled;
};

struct TMenu;

// One entry of a menu. A separator line has an empty name; an item with command 0 and
// a name opens its submenu; any other item carries its right-hand text in `param`.
// An item owns the rest of the chain (`next`) and its submenu.
struct TMenuItem {
  TMenuItem() = default;
  ~TMenuItem();
  TMenuItem(const TMenuItem&) = delete;
  TMenuItem& operator=(const TMenuItem&) = delete;

  bool IsSeparator() const { return name.empty(); }
  bool HasSubMenu() const { return !name.empty() && command == 0; }

  TMenuItem* next = nullptr;
  std::string name;
  uint16_t command = 0;
  bool disabled = false;
  uint16_t keyCode = 0;
  uint16_t helpCtx = 0;
  std::string param;          // right-hand text (items with a command)
  TMenu* subMenu = nullptr;   // items with command 0
};

// A menu: its chain of items, which it owns, and the item that is current when the
// menu opens (nullptr or one of its own items).
struct TMenu {
  TMenu() = default;
  ~TMenu();
  TMenu(const TMenu&) = delete;
  TMenu& operator=(const TMenu&) = delete;

  // Number of items including separators, and the item at an index (or nullptr).
  int Count() const;
  TMenuItem* At(int index) const;
  // Index of an item of this menu, -1 when it is not one.
  int IndexOf(const TMenuItem* item) const;

  TMenuItem* items = nullptr;
  TMenuItem* deflt = nullptr;
};

// Builders. Each takes ownership of `next` and of the submenu. An item starts disabled
// when its command is disabled now.
TMenuItem* NewItem(std::string name, std::string param, uint16_t keyCode, uint16_t command,
                   uint16_t helpCtx, TMenuItem* next = nullptr);
TMenuItem* NewLine(TMenuItem* next = nullptr);
TMenuItem* NewSubMenu(std::string name, uint16_t helpCtx, TMenu* subMenu,
                      TMenuItem* next = nullptr);
// A menu of `items` whose default is the first item.
TMenu* NewMenu(TMenuItem* items);
// Appends `tail` at the end of the chain `head`; returns the head (tail when head is null).
TMenuItem* AppendItems(TMenuItem* head, TMenuItem* tail);

// A deep copy of a menu tree (items, submenus, the default at the same place); nullptr
// for nullptr.
TMenu* CopyMenu(const TMenu* menu);
// The first enabled item with this key code in the menu or its submenus (depth first,
// in order), or nullptr. kbNoKey (0) finds nothing.
TMenuItem* FindMenuKey(const TMenu* menu, uint16_t keyCode);
// The item after `from` (before it when not `forwards`), wrapping round and passing over
// separators: how the cursor keys walk a menu. `from` itself when no other item will do;
// nullptr when `from` is nullptr. `from` must be an item of `menu`.
TMenuItem* StepMenuItem(const TMenu& menu, TMenuItem* from, bool forwards);

}  // namespace velmora
