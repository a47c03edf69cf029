// AddressBookDialog: picking a correspondent from the address book, or a robot from the
// robot names, both lists of name and address (StringPair or RobotName items); Delete
// removes the focused entry, never the first one.
//
//   auto* d = new AddressBookDialog();
//   TListBoxRec rec{&AddressBook(), 0};
//   d->SetData(&rec);
//   if (TProgram::desktop->ExecView(d) == cmOK) { d->GetData(&rec); take(rec.selection); }
#pragma once

#include <string>
#include <string_view>

#include "tv/dialog.h"
#include "tv/listbox.h"

namespace velmora {

// The name padded on the right so that the address ends in column 41; a name too long
// for that keeps one blank before the address.
std::string BookRowText(std::string_view name, std::string_view address);

// The name and the address of an item of the book or of the robot names; empty for an
// item of another class.
struct BookEntryText {
  std::string Name;
  std::string Address;
};
BookEntryText BookEntryOf(const void* item);

class AddressBookListBox : public TListBox {
 public:
  AddressBookListBox(const TRect& bounds, TScrollBar* vScrollBar)
      : TListBox(bounds, 1, vScrollBar) {}
  std::string GetText(int item, int maxLen) override;
};

class AddressBookDialog : public TDialog {
 public:
  AddressBookDialog();
  void HandleEvent(TEvent& event) override;
  AddressBookListBox* List() const { return list_; }

 private:
  void DeleteFocused();

  AddressBookListBox* list_ = nullptr;
};

}  // namespace velmora
