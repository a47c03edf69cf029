// The pickers' lists: type-ahead over tags, Space marks, the areafix rescan steps.
#include "setup/dialogs/picker_lists.h"

#include "tv/base/cp866.h"
#include "tv/commands.h"
#include "tv/group.h"
#include "tv/keys.h"

namespace velmora {

namespace {

// Gives the picker lists their keys and mouse handling on top of ObjectListBox. Rows are looked up
// with a bounds check, and a null result stands for "no such row" throughout. Each handler tries
// its own keys first and passes the rest to the base list. The order of the tests matters: the
// area list runs type-ahead first, which lets Space through after emptying the typed text, while
// the areafix list must test Space, plus and minus first, because type-ahead would take the signs
// as text to search for.
template <class T>
T* ItemOf(TCollection* items, int item) {
  if (items == nullptr || item < 0 || item >= items->Count()) return nullptr;
  return static_cast<T*>(items->At(item));
}

bool IsSpace(const TEvent& event) {
  return event.what == evKeyDown && event.keyDown.charScan.charCode == ' ';
}

// The row under a left double click, -1 for any other event or a click past the rows.
int DoubleClickedRow(TListViewer& list, const TEvent& event) {
  if (event.what != evMouseDown || !event.mouse.doubleClick ||
      (event.mouse.buttons & mbLeftButton) == 0 || !list.MouseInView(event.mouse.where)) {
    return -1;
  }
  const TPoint at = list.MakeLocal(event.mouse.where);
  // A click on the third visible line (y 2) with row 10 at the top means row 12. The blank lines
  // below the last entry yield -1.
  const int row = at.y + list.TopItem();
  return row < list.Range() ? row : -1;
}

}  // namespace

int TagTypeAhead::Type(char c, int rows, const TagOf& tagOf) {
  // Once the text holds 20 characters a further one is ignored, and the search runs again with the
  // old text.
  const bool added = text_.size() < kMaxText;
  if (added) text_ += UpCaseChar(c);
  int best = -1;
  size_t bestAt = std::string::npos;
  // A match at position 0 cannot be beaten, so the loop ends there.
  for (int row = 0; row < rows && bestAt != 0; ++row) {
    const size_t at = UpStr(tagOf(row)).find(text_);
    // For the text RU, "SU.RU" scores 3, "X.RU" 2 and "RU.LINUX" 0, so the last wins. A tag
    // without the text gives npos, which is never smaller than bestAt.
    if (at < bestAt) {
      bestAt = at;
      best = row;
    }
  }
  // Only a character added by this call may be removed; otherwise a miss on a full text would eat
  // an earlier one.
  if (best < 0 && added) text_.pop_back();
  return best;
}

bool TagTypeAhead::HandleKey(TEvent& event, ObjectListBox& list, const TagOf& tagOf) {
  if (event.what != evKeyDown) return false;
  // The unsigned cast keeps the CP866 letters from 80h up from turning negative, which would make
  // them reset the text below.
  const auto c = static_cast<unsigned char>(event.keyDown.charScan.charCode);
  if (c <= 0x20) {
    Reset();
    return false;
  }
  const int row = Type(static_cast<char>(c), list.Range(), tagOf);
  if (row < 0) return false;
  list.FocusItemNum(row);
  list.DrawView();
  list.ClearEvent(event);
  return true;
}

AreaPickerList::AreaPickerList(const TRect& bounds, TScrollBar* vScrollBar,
                               const uint8_t* multiSelect)
    : ObjectListBox(bounds, vScrollBar,
                    [](const TObject& o, int) { return static_cast<const AreaItem&>(o).Tag; }),
      multiSelect_(multiSelect) {}

AreaItem* AreaPickerList::AreaAt(int item) const { return ItemOf<AreaItem>(items, item); }

bool AreaPickerList::IsSelected(int item) {
  const AreaItem* a = AreaAt(item);
  // The flag is read through the pointer on each call, so the owner can switch marking on or off
  // while the list exists; the byte must outlive the list.
  return a != nullptr && MultiSelect() && a->Selected != 0;
}

void AreaPickerList::HandleEvent(TEvent& event) {
  if (DoubleClickedRow(*this, event) >= 0) {
    // The base handler has to run before cmOK is sent, so that whoever answers the command finds
    // the clicked row focused.
    ObjectListBox::HandleEvent(event);  // focuses the row
    message(owner, evCommand, cmOK, this);
    return;
  }
  auto tagOf = [this](int row) -> std::string_view {
    const AreaItem* a = AreaAt(row);
    return a != nullptr ? std::string_view(a->Tag) : std::string_view();
  };
  if (typeAhead_.HandleKey(event, *this, tagOf)) return;
  if (IsSpace(event) && MultiSelect()) {
    if (AreaItem* a = AreaAt(focused)) {
      a->Selected = a->Selected != 0 ? 0 : 1;
      FocusItemNum(focused + 1);
      DrawView();
    }
    // With marking on, Space is used up even when no area is focused; with it off, Space goes on
    // to the base list.
    ClearEvent(event);
    return;
  }
  ObjectListBox::HandleEvent(event);
}

CheckListBox::CheckListBox(const TRect& bounds, TScrollBar* vScrollBar)
    : ObjectListBox(bounds, vScrollBar, [](const TObject& o, int) {
        return CheckRowText(static_cast<const CheckItem&>(o));
      }) {}

bool CheckListBox::IsSelected(int item) {
  const CheckItem* c = ItemOf<CheckItem>(items, item);
  return c != nullptr && c->Checked != 0;
}

void CheckListBox::HandleEvent(TEvent& event) {
  if (IsSpace(event)) {
    if (CheckItem* c = ItemOf<CheckItem>(items, focused)) {
      c->Checked = c->Checked != 0 ? 0 : 1;
      FocusItemNum(focused + 1);
      DrawView();
    }
    ClearEvent(event);
    return;
  }
  ObjectListBox::HandleEvent(event);
}

uint8_t SteppedRescanCount(uint8_t count, bool up) {
  // The limits are tested before the arithmetic, so the byte cannot wrap: 185 steps up to 195 and
  // then to 200, and 7 steps down to 0.
  if (up) return count >= kRescanMax - kRescanStep ? kRescanMax : count + kRescanStep;
  return count <= kRescanStep ? 0 : count - kRescanStep;
}

AreafixCheckListBox::AreafixCheckListBox(const TRect& bounds, TScrollBar* vScrollBar)
    : ObjectListBox(bounds, vScrollBar, [](const TObject& o, int) {
        return AreafixRowText(static_cast<const AreafixItem&>(o));
      }) {}

AreafixItem* AreafixCheckListBox::EntryAt(int item) const { return ItemOf<AreafixItem>(items, item); }

bool AreafixCheckListBox::IsSelected(int item) {
  const AreafixItem* a = EntryAt(item);
  return a != nullptr && a->State != 0;
}

bool AreafixCheckListBox::StepRescan(const TEvent& event) {
  AreafixItem* entry = EntryAt(focused);
  // A false result sends the key on to type-ahead, so a plus or minus on a row with any other
  // State is treated as typed text.
  if (event.what != evKeyDown || entry == nullptr || entry->State != 2) return false;
  const uint16_t code = event.keyDown.keyCode;
  const char c = static_cast<char>(event.keyDown.charScan.charCode);
  const bool up = code == kbGrayPlus || c == '+';
  if (!up && code != kbGrayMinus && c != '-') return false;
  entry->RescanCount = SteppedRescanCount(entry->RescanCount, up);
  DrawView();
  return true;
}

void AreafixCheckListBox::HandleEvent(TEvent& event) {
  if (event.what == evKeyDown && EntryAt(focused) != nullptr) {
    if (IsSpace(event)) {
      // Space never reaches HandleKey here, so the typed text has to be emptied by hand.
      typeAhead_.Reset();
      // Only the request bit flips: 0 and 2 alternate, as do 1 and 3. The rescan count stays in
      // the entry and shows again when the request is renewed.
      EntryAt(focused)->State ^= 2;
      FocusItemNum(focused + 1);
      DrawView();
      ClearEvent(event);
      return;
    }
    if (StepRescan(event)) {
      ClearEvent(event);
      return;
    }
    auto tagOf = [this](int row) -> std::string_view {
      const AreafixItem* a = EntryAt(row);
      return a != nullptr ? std::string_view(a->Tag) : std::string_view();
    };
    if (typeAhead_.HandleKey(event, *this, tagOf)) return;
  }
  ObjectListBox::HandleEvent(event);
}

}  // namespace velmora
