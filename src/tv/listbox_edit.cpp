// TListBox: the editing commands of a list of strings (delete, insert, edit). The entry
// dialogs come from the program's resource file, reached through EditHooks().
#include <algorithm>

#include "tv/edit_hooks.h"
#include "tv/listbox.h"

namespace velmora {

namespace {

// Runs entry dialog `number` on `text`; true when it ended with OK.
bool RunEntry(int number, std::string& text) {
  const auto& hook = EditHooks().stringDialog;
  return hook && hook(number, text);
}

}  // namespace

void TListBox::HandleEvent(TEvent& event) {
  TListViewer::HandleEvent(event);
  if (event.what != evCommand || !(options & (ofListNoForward | ofListEdit | ofListEditAlt)))
    return;
  switch (event.message.command) {
    case cmListDelete: DeleteFocused(); break;
    case cmListInsert: InsertEntered(kListEntryDialog); break;
    case cmListInsertAlt: InsertEntered(kListEntryAltDialog); break;
    case cmListEdit: EditFocused(); break;
    default: return;
  }
  ClearEvent(event);
}

void TListBox::ListChanged(int focus) {
  SetRange(items->Count());
  if (range > 0) FocusItemNum(std::clamp(focus, 0, range - 1));
  DrawView();
}

void TListBox::DeleteFocused() {
  if (items == nullptr || focused < 0 || focused >= items->Count()) return;
  items->AtFree(focused);
  ListChanged(focused);
}

void TListBox::InsertEntered(int dialogNumber) {
  if (items == nullptr) return;
  std::string text;
  if (!RunEntry(dialogNumber, text)) return;
  std::string* s = NewStr(text);
  if (items->Insert(s) < 0) DisposeStr(s);  // refused (a duplicate in a sorted list)
  ListChanged(focused);
}

void TListBox::EditFocused() {
  if (items == nullptr || focused < 0 || focused >= items->Count()) return;
  int index = focused;
  std::string text = StrItem(items->At(index));
  if (!RunEntry(kListEntryDialog, text)) return;
  items->AtFree(index);
  std::string* s = NewStr(text);
  // A sorted list takes the edited string at its place in the order (and refuses a
  // duplicate); any other list keeps it where the old one was.
  if (dynamic_cast<TSortedCollection*>(items) != nullptr) {
    int32_t at = items->Insert(s);
    if (at < 0) DisposeStr(s);
    else index = at;
  } else {
    items->AtInsert(index, s);
  }
  ListChanged(index);
}

}  // namespace velmora
