// TListBox: the list, its ownership and its data record.
#include "tv/listbox.h"

#include <cstring>

namespace velmora {

TListBox::TListBox(const TRect& bounds, int aNumCols, TScrollBar* aVScrollBar)
    : TListViewer(bounds, aNumCols, nullptr, aVScrollBar) {
  SetRange(0);
}

TListBox::~TListBox() {
  if (ownsList) delete items;
}

std::string TListBox::GetText(int item, int maxLen) {
  if (items == nullptr || item < 0 || item >= items->Count()) return std::string();
  const std::string& s = StrItem(items->At(item));
  return s.substr(0, static_cast<size_t>(std::max(maxLen, 0)));
}

void TListBox::NewList(TCollection* aList, bool owned) {
  if (ownsList && aList != items) delete items;
  items = aList;
  ownsList = owned && aList != nullptr;
  SetRange(aList != nullptr ? aList->Count() : 0);
  if (range > 0) FocusItem(0);
  DrawView();
}

void TListBox::GetData(void* rec) {
  TListBoxRec r{items, focused};
  std::memcpy(rec, &r, sizeof r);
}

void TListBox::SetData(const void* rec) {
  TListBoxRec r;
  std::memcpy(&r, rec, sizeof r);
  NewList(r.items);
  FocusItemNum(r.selection);
  DrawView();
}

void TListBox::Store(TStream& s) const {
  TListViewer::Store(s);
  // A list that cannot store itself (one that lists someone else's items) is left out.
  s.Put(items != nullptr && items->StreamType() != 0 ? items : nullptr);
}

void TListBox::Load(TStream& s) {
  TListViewer::Load(s);
  items = s.Get<TCollection>();
  ownsList = items != nullptr;
  if (items == nullptr) {
    // Stored without its list: it gets one by SetData or NewList.
    range = focused = topItem = 0;
  } else if (range != items->Count()) {
    if (s.ok()) s.Corrupt();
    range = items->Count();
    focused = topItem = 0;
  }
}

TObject* TListBox::Build(TStream& s) {
  auto* b = new TListBox(TRect(), 1, nullptr);
  b->Load(s);
  return b;
}

}  // namespace velmora
