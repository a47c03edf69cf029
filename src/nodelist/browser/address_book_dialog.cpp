// The address book's pick dialog: rows of name and address, Delete that keeps the
// first entry.
#include "nodelist/browser/address_book_dialog.h"

#include <algorithm>

#include "core/resid.h"
#include "core/ui/resource.h"
#include "nodelist/browser/nodelist_dialog.h"
#include "setup/setup_items.h"
#include "tv/button.h"
#include "tv/scrollbar.h"

namespace velmora {

// The width passed on grows with a long name, because SpreadRow cuts its right part when both do
// not fit. A 30-character name with a 12-character address gives room 29, raised to 31, so the row
// is 43 wide and the address stays whole.
std::string BookRowText(std::string_view name, std::string_view address) {
  const int room = kNodeRowWidth - static_cast<int>(address.size());
  return SpreadRow(name, address, std::max(room, static_cast<int>(name.size()) + 1) +
                                      static_cast<int>(address.size()));
}

BookEntryText BookEntryOf(const void* item) {
  const auto* obj = static_cast<const TObject*>(item);
  if (obj == nullptr) return {};
  // The stream type picks the class before the cast down, so the pointer must be to a TObject.
  if (obj->StreamType() == kStreamStringPair) {
    const auto* e = static_cast<const StringPair*>(obj);
    return {e->First, e->Second};
  }
  if (obj->StreamType() == kStreamRobotName) {
    const auto* r = static_cast<const RobotName*>(obj);
    return {r->Name, r->Address};
  }
  return {};
}

std::string AddressBookListBox::GetText(int item, int maxLen) {
  if (items == nullptr || item < 0 || item >= items->Count()) return std::string();
  const BookEntryText e = BookEntryOf(items->At(item));
  // A negative maxLen becomes 0 here; cast directly to size_t it would be huge and cut nothing.
  return BookRowText(e.Name, e.Address).substr(0, static_cast<size_t>(std::max(maxLen, 0)));
}

AddressBookDialog::AddressBookDialog() : TDialog(TRect(10, 1, 70, 21), "Address Book") {
  options |= ofCentered;
  auto* bar = new TScrollBar(TRect(46, 2, 47, 18));
  Insert(bar);
  list_ = new AddressBookListBox(TRect(3, 2, 46, 18), bar);
  Insert(list_);
  Insert(new TButton(TRect(48, 3, 58, 5), GetLangStr(lngOK), cmOK, bfDefault));
  Insert(new TButton(TRect(48, 5, 58, 7), GetLangStr(lngCancel), cmCancel, bfNormal));
  Insert(new TButton(TRect(48, 7, 58, 9), GetLangStr(lngDelete), cmListDelete, bfNormal));
  list_->Select();
}

void AddressBookDialog::DeleteFocused() {
  TCollection* items = list_->List();
  const int focused = list_->Focused();
  // Row 0 is refused along with an empty list, which keeps the first entry in place.
  if (items == nullptr || items->Count() == 0 || focused <= 0 || focused >= items->Count()) {
    return;
  }
  items->AtFree(focused);
  // The collection has just shrunk, so the range must follow before the focus is set. Deleting row
  // 4 of 5 leaves rows 0 to 3.
  list_->SetRange(items->Count());
  list_->FocusItemNum(focused);
  DrawView();
}

void AddressBookDialog::HandleEvent(TEvent& event) {
  // The entry leaves the collection at once, and cancelling the dialog afterwards does not bring
  // it back here.
  if (event.what == evCommand && event.message.command == cmListDelete) DeleteFocused();
  TDialog::HandleEvent(event);
}

}  // namespace velmora
