// CheckMenuBox: the check marks and its own loop (Space toggles, Enter or a click
// checks the current item when nothing is checked, a hotkey picks one item alone, Esc
// cancels, the right button toggles without closing).
#include "core/ui/menus.h"

namespace velmora {

namespace {
constexpr char kCheckMark = '\xFB';
constexpr int kCheckColumn = 2;  // right of the left frame

// Shifting by a negative count or by 32 and more is undefined, so such an index gives 0: that item
// shows no mark and toggling it changes nothing.
uint32_t Bit(int index) { return index >= 0 && index < 32 ? 1u << index : 0; }
}  // namespace

CheckMenuBox::CheckMenuBox(const TRect& bounds, TMenu* aMenu, TMenuView* aParentMenu,
                           uint32_t aCheckMask)
    : TMenuBox(bounds, aMenu, aParentMenu), checkMask(aCheckMask) {}

void CheckMenuBox::DecorateLine(TDrawBuffer& b, const TMenuItem&, int index, uint16_t color) {
  if (checkMask & Bit(index)) b.MoveChar(kCheckColumn, kCheckMark, static_cast<uint8_t>(color), 1);
}

class CheckMenuBox::Loop {
 public:
  explicit Loop(CheckMenuBox& box) : b_(box) {}

  void Run() {
    b_.current = b_.menu->deflt;
    const TMenuItem* shown = nullptr;
    while (!done_) {
      TEvent e;
      b_.GetEvent(e);
      if (e.what == evMouseDown) OnPress(e);
      if (e.what == evMouseUp || (e.what == evMouseMove && e.mouse.buttons != 0)) Track(e);
      if (e.what == evKeyDown) OnKey(e);
      // Redraws when the current item has moved; redraw_ covers a changed mask, which this
      // comparison cannot notice.
      if (shown != b_.current || redraw_) {
        shown = b_.current;
        redraw_ = false;
        b_.DrawView();
      }
    }
    // The last current item becomes the menu's default, where the next run starts.
    if (b_.current != nullptr) b_.menu->deflt = b_.current;
    b_.current = nullptr;
    b_.DrawView();
  }

 private:
  uint32_t CurrentBit() const { return Bit(b_.ItemIndex(b_.current)); }
  void CheckCurrentIfNone() {
    // With nothing checked, the third item as current gives mask 4; a mask of 5 stays 5, wherever
    // the current item is.
    if (b_.checkMask == 0) b_.checkMask = CurrentBit();
    done_ = true;
  }
  void Track(const TEvent& e) {
    // A pointer outside the items leaves the current item as it was.
    if (TMenuItem* p = b_.ItemAt(e.mouse.where)) b_.current = p;
  }
  bool InParent(const TEvent& e) const {
    return b_.parentMenu != nullptr && b_.parentMenu->MouseInView(e.mouse.where);
  }
  void OnPress(const TEvent& e) {
    TMenuItem* p = b_.ItemAt(e.mouse.where);
    if (p == nullptr || p->IsSeparator()) {
      // A press on the frame or a separator is ignored; one outside both this box and its parent
      // ends the loop with the mask as it stands.
      if (!b_.MouseInView(e.mouse.where) && !InParent(e)) done_ = true;
      return;
    }
    b_.current = p;
    if (e.mouse.buttons & mbRightButton) {
      b_.checkMask ^= CurrentBit();
      redraw_ = true;
    } else {
      CheckCurrentIfNone();
    }
  }
  void Move(bool forwards);
  void OnKey(const TEvent& e);

  CheckMenuBox& b_;
  bool done_ = false;
  bool redraw_ = false;
};

void CheckMenuBox::Loop::Move(bool forwards) {
  b_.current = StepMenuItem(*b_.menu, b_.current, forwards);
}

void CheckMenuBox::Loop::OnKey(const TEvent& e) {
  uint16_t key = e.keyDown.keyCode;
  bool bar = b_.size.y == 1;
  if (key == kbSpace || (key & 0xFF) == ' ') {
    b_.checkMask ^= CurrentBit();
    redraw_ = true;
    // Stepping on after the toggle lets repeated Space presses go through consecutive items.
    Move(true);
  } else if ((key == kbUp || key == kbDown) && !bar) {
    Move(key == kbDown);
  } else if ((key == kbHome || key == kbEnd) && !bar) {
    b_.current = b_.menu->items;
    // End is reached by one step back from the first item, which relies on StepMenuItem wrapping
    // round.
    if (key == kbEnd) Move(false);
  } else if (key == kbEnter) {
    CheckCurrentIfNone();
  } else if (key == kbEsc) {
    b_.checkMask = kCheckMenuCancelled;
    done_ = true;
  } else {
    char ch = GetAltChar(key);
    if (ch == 0) ch = static_cast<char>(e.keyDown.charScan.charCode);
    if (TMenuItem* p = b_.FindItem(ch)) {
      b_.current = p;
      // The hotkey replaces the mask instead of adding to it: with mask 5, the second item's key
      // leaves 2.
      b_.checkMask = CurrentBit();
      done_ = true;
    }
  }
}

uint16_t CheckMenuBox::Execute() {
  // The loop dereferences menu, so a box without items returns before it, with checkMask
  // untouched.
  if (menu == nullptr || menu->items == nullptr) return 0;
  Loop(*this).Run();
  return 0;
}

}  // namespace velmora
