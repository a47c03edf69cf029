// The menu loop of TMenuView::Execute: keys, mouse tracking, submenus, the result, and
// the program's rules (lone Alt, help inside menus, the hand-over to the main menu).
#include <memory>

#include "tv/control_keys.h"
#include "tv/group.h"
#include "tv/menuview.h"
#include "tv/program.h"

namespace velmora {

// One run of the loop; its steps mirror the classic menu loop.
class TMenuLoop {
 public:
  TMenuLoop(TMenuView& view, const TMenuLoopRules& rules) : v_(view), rules_(rules) {}
  uint16_t Run();

 private:
  // What the current event asks for: go on, open or choose the current item, or end the loop. It
  // is reset before each event.
  enum Action { kNothing, kSelect, kReturn };

  void TrackMouse();
  void TrackKey(bool findNext);
  bool MouseInOwner() const;
  bool MouseInMenus() const;
  void OnMouseDown();
  void OnMouseUp();
  void OnMouseMove();
  void OnKey();
  void OnHotKeyChar();
  // False when the loop must end at once (the hand-over).
  bool OnCommand();
  void OpenOrChoose();
  void Finish();

  TMenuView& v_;
  TMenuLoopRules rules_;
  TEvent e_;
  Action action_ = kNothing;
  // Once set, a submenu opens as soon as its item becomes current, with no further key. Opening
  // one box from a bar thus lets Left and Right go from box to box.
  bool autoSelect_ = false;
  // Set once the mouse has touched an item in this run; OnMouseUp uses it to tell an abandoned
  // drag from the release of the opening click.
  bool mouseActive_ = false;
  uint16_t result_ = 0;
};

void TMenuLoop::TrackMouse() {
  TPoint mouse = v_.MakeLocal(e_.mouse.where);
  // Cleared first, so a mouse that is on no item leaves nothing selected.
  v_.current = nullptr;
  for (TMenuItem* p = v_.menu->items; p != nullptr; p = p->next) {
    if (v_.GetItemRect(p).Contains(mouse)) {
      v_.current = p;
      mouseActive_ = true;
      return;
    }
  }
}

void TMenuLoop::TrackKey(bool findNext) { v_.current = StepMenuItem(*v_.menu, v_.current, findNext); }

// True when the mouse is on the bar item that opened this box. A height of 1 is how the loop
// recognises a bar.
bool TMenuLoop::MouseInOwner() const {
  TMenuView* parent = v_.parentMenu;
  if (parent == nullptr || parent->size.y != 1) return false;
  return parent->GetItemRect(parent->current).Contains(parent->MakeLocal(e_.mouse.where));
}

bool TMenuLoop::MouseInMenus() const {
  TMenuView* p = v_.parentMenu;
  while (p != nullptr && !p->MouseInView(e_.mouse.where)) p = p->parentMenu;
  return p != nullptr;
}

void TMenuLoop::OnMouseDown() {
  // A press outside ends this loop. Finish then puts the event back if there is a parent, so the
  // menus above can judge the same click.
  if (v_.MouseInView(e_.mouse.where) || MouseInOwner()) {
    TrackMouse();
    if (v_.size.y == 1) autoSelect_ = true;
  } else {
    action_ = kReturn;
  }
}

// The order of the cases matters. A release on the opening bar item keeps the box open at its
// default; one on a real item selects it; one elsewhere closes the menu if an item was touched
// before or the mouse is inside the view. Otherwise the menu stays open with its default or first
// item current.
void TMenuLoop::OnMouseUp() {
  TrackMouse();
  if (MouseInOwner()) {
    v_.current = v_.menu->deflt;
  } else if (v_.current != nullptr && !v_.current->IsSeparator()) {
    action_ = kSelect;
  } else if (mouseActive_ || v_.MouseInView(e_.mouse.where)) {
    action_ = kReturn;
  } else {
    v_.current = v_.menu->deflt != nullptr ? v_.menu->deflt : v_.menu->items;
  }
}

void TMenuLoop::OnMouseMove() {
  if (e_.mouse.buttons == 0) return;
  TrackMouse();
  // Dragging out of the box closes it only when the mouse has reached a menu further up, which
  // then receives the event; over empty screen the box stays.
  if (!(v_.MouseInView(e_.mouse.where) || MouseInOwner()) && MouseInMenus()) action_ = kReturn;
}

// A plain character is looked up in this menu, an Alt character in the top menu. If neither gives
// an item, the key is tried as a shortcut in the whole tree.
void TMenuLoop::OnHotKeyChar() {
  TMenuView* target = &v_;
  char ch = GetAltChar(e_.keyDown.keyCode);
  if (ch == 0)
    ch = static_cast<char>(e_.keyDown.charScan.charCode);
  else
    target = v_.TopMenu();
  TMenuItem* p = target->FindItem(ch);
  if (p == nullptr) {
    p = v_.TopMenu()->HotKey(e_.keyDown.keyCode);
    if (p != nullptr && TView::CommandEnabled(p->command)) {
      result_ = p->command;
      action_ = kReturn;
    }
  } else if (target == &v_) {
    if (v_.size.y == 1) autoSelect_ = true;
    action_ = kSelect;
    v_.current = p;
  } else if (v_.parentMenu != target || v_.parentMenu->current != p) {
    action_ = kReturn;
  }
}

void TMenuLoop::OnKey() {
  uint16_t key = CtrlToArrow(e_.keyDown.keyCode);
  bool bar = v_.size.y == 1;
  if (rules_.programRules && key == kbLoneAlt && v_.parentMenu == nullptr &&
      (v_.state & sfMenuAltToggle)) {
    // The second tap closes the bar, and clearing the bit lets the next tap open it again.
    v_.state &= ~sfMenuAltOpened;
    action_ = kReturn;
    v_.ClearEvent(e_);
    return;
  }
  switch (key) {
    case kbUp:
    case kbDown:
      if (!bar)
        TrackKey(key == kbDown);
      else if (key == kbDown)
        autoSelect_ = true;
      break;
    case kbLeft:
    case kbRight:
      if (rules_.arrowsSelect) {
        if (bar) autoSelect_ = true;
        action_ = kSelect;
      } else if (v_.parentMenu == nullptr) {
        TrackKey(key == kbRight);
      } else {
        // Finish puts the key back, so it passes up through the boxes to the bar, which moves to
        // its neighbour and, with autoSelect_ set, opens that box.
        action_ = kReturn;
      }
      break;
    case kbHome:
    case kbEnd:
      if (!bar) {
        v_.current = v_.menu->items;
        // Stepping back from the first item wraps round to the last one that is not a separator.
        if (key == kbEnd) TrackKey(false);
      }
      break;
    case kbEnter:
      if (bar) autoSelect_ = true;
      action_ = kSelect;
      break;
    case kbEsc:
      v_.state &= ~sfMenuAltOpened;
      action_ = kReturn;
      // Directly below a bar the key is left alone, so Finish returns it and the same Esc closes
      // the bar too. In a deeper box it is cleared and closes only that box.
      if (v_.parentMenu == nullptr || v_.parentMenu->size.y != 1) v_.ClearEvent(e_);
      break;
    default:
      OnHotKeyChar();
      break;
  }
}

bool TMenuLoop::OnCommand() {
  uint16_t command = e_.message.command;
  if (rules_.programRules && command == cmHelp) {
    // Help is handled while the menu stays open; clearing the event afterwards keeps it from being
    // put back later.
    if (TProgram::application != nullptr) TProgram::application->HandleEvent(e_);
    v_.ClearEvent(e_);
    return true;
  }
  if (rules_.programRules && command == cmMenu && (v_.state & (sfMenuAltToggle | sfMenuHandOver))) {
    v_.state &= ~sfMenuAltOpened;
    // This exit bypasses Finish, so the default item, the highlight and the redraw are dealt with
    // here.
    if (v_.current != nullptr) v_.menu->deflt = v_.current;
    v_.current = nullptr;
    v_.DrawView();
    if (v_.parentMenu == nullptr || v_.parentMenu->size.y != 1) v_.ClearEvent(e_);
    message(TProgram::application, evBroadcast, cmMainMenu, nullptr);
    return false;
  }
  if (command == cmMenu && !rules_.commandsEnd) {
    autoSelect_ = false;
    // Boxes return and Finish passes cmMenu upwards, so the submenus close one after another while
    // the top menu stays open with automatic opening off.
    if (v_.parentMenu != nullptr) action_ = kReturn;
  } else {
    action_ = kReturn;
  }
  return true;
}

void TMenuLoop::OpenOrChoose() {
  TMenuItem* item = v_.current;
  if (item == nullptr || item->IsSeparator()) return;
  if (!item->HasSubMenu()) {
    // Automatic opening applies to submenus only; a command needs an explicit selection, or merely
    // moving onto an item would run it.
    if (action_ == kSelect) result_ = item->command;
    return;
  }
  if (item->subMenu == nullptr || v_.owner == nullptr) return;
  // Given back so that the new box receives the press or drag as its first event and can go on
  // tracking the mouse.
  if (e_.what & (evMouseDown | evMouseMove)) v_.PutEvent(e_);
  // Becomes the space for the box in the owner's coordinates, from just below the item to the
  // owner's far corner. For a bar at the origin and an item at columns 1 to 6, the space starts at
  // column 0, row 1.
  TRect r = v_.GetItemRect(item);
  r.a.x += v_.origin.x;
  r.a.y = r.b.y + v_.origin.y;
  r.b = v_.owner->size;
  if (v_.size.y == 1) r.a.x--;
  // The top menu chooses the view class for all levels. The default box does not own its menu, so
  // deleting the view here leaves item->subMenu intact.
  std::unique_ptr<TMenuView> sub(v_.TopMenu()->NewSubView(r, item->subMenu, &v_));
  result_ = v_.owner->ExecView(sub.get());
}

void TMenuLoop::Finish() {
  // In a submenu the unconsumed event goes back for the parent; at the top level only a command
  // does, so that the program can carry it out.
  if (e_.what != evNothing && (v_.parentMenu != nullptr || e_.what == evCommand)) v_.PutEvent(e_);
  if (v_.current != nullptr) {
    // Makes the menu open at the same item next time.
    v_.menu->deflt = v_.current;
    v_.current = nullptr;
    v_.DrawView();
  }
  if (rules_.programRules) v_.state &= ~sfMenuAltOpened;
}

uint16_t TMenuLoop::Run() {
  v_.handedOver_ = false;
  if (v_.menu == nullptr) return 0;
  v_.current = v_.menu->deflt;
  const TMenuItem* itemShown = nullptr;
  do {
    action_ = kNothing;
    v_.GetEvent(e_);
    switch (e_.what) {
      case evMouseDown: OnMouseDown(); break;
      case evMouseUp: OnMouseUp(); break;
      case evMouseMove: OnMouseMove(); break;
      case evKeyDown: OnKey(); break;
      case evCommand:
        if (!OnCommand()) {
          v_.handedOver_ = true;
          return 0;
        }
        break;
      default: break;
    }
    // Starting from nullptr, this draws the default item highlighted after the first event, and
    // later redraws only when the current item changes.
    if (itemShown != v_.current) {
      itemShown = v_.current;
      v_.DrawView();
    }
    if (action_ == kSelect || (action_ == kNothing && autoSelect_)) OpenOrChoose();
    // A result from a nested box ends this level as well, so one choice closes the whole chain.
    // The event is cleared so that Finish does not replay it. A disabled command is dropped and
    // does not end the loop.
    if (result_ != 0 && TView::CommandEnabled(result_)) {
      action_ = kReturn;
      v_.ClearEvent(e_);
    } else {
      result_ = 0;
    }
  } while (action_ != kReturn);
  Finish();
  return result_;
}

uint16_t TMenuView::RunMenuLoop(const TMenuLoopRules& rules) { return TMenuLoop(*this, rules).Run(); }

uint16_t TMenuView::Execute() { return RunMenuLoop(TMenuLoopRules{}); }

}  // namespace velmora
