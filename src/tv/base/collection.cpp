// Collections: capacity rules, item operations, sorted search and the stored form.
#include "tv/base/collection.h"

#include <algorithm>

#include "tv/base/stream.h"

namespace velmora {

// Items are untyped pointers in a vector, with a capacity limit of the collection's own that
// insertions must pass through Grow. Errors are recorded through Error, and the item kind decides
// what freeing an item means. The sorted class places and finds items by Compare and KeyOf, and
// the string class adds byte order and its own item format. Load reads fields in the order Store
// writes them, so the two must change together.
std::string* NewStr(std::string_view s) { return new std::string(s); }

void DisposeStr(std::string* s) { delete s; }

const std::string& StrItem(const void* item) {
  static const std::string kEmpty;
  return item != nullptr ? *static_cast<const std::string*>(item) : kEmpty;
}

int CompareBytes(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // Compared as unsigned, so bytes from 80h up sort after ASCII even where char is signed.
    auto ca = static_cast<unsigned char>(a[i]);
    auto cb = static_cast<unsigned char>(b[i]);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  // With equal bytes so far the shorter one comes first: "ab" before "abc".
  return a.size() < b.size() ? -1 : 1;
}

// ---- TCollection -------------------------------------------------------------------

TCollection::TCollection(int32_t limit, int32_t delta, ItemKind kind)
    : limit_(std::clamp<int32_t>(limit, 0, kMaxCollectionSize)),
      delta_(std::max<int32_t>(delta, 0)),
      kind_(kind) {}

TCollection::~TCollection() {
  // Virtual calls do not reach a derived class here, hence the kind (kCustom classes
  // have emptied the collection in their own destructors).
  for (Item it : items_) FreeByKind(it);
}

void TCollection::FreeByKind(Item item) const {
  switch (kind_) {
    case ItemKind::kObjects:
      // The item comes back from an untyped pointer, so it must have been inserted as a TObject
      // pointer for this cast to hold.
      delete static_cast<TObject*>(item);
      break;
    case ItemKind::kStrings:
      DisposeStr(static_cast<std::string*>(item));
      break;
    case ItemKind::kNone:
    case ItemKind::kCustom:
      break;
  }
}

void TCollection::Error(int code, int32_t) { last_error_ = code; }

TCollection::Item TCollection::At(int32_t index) const {
  if (!ValidIndex(index)) {
    const_cast<TCollection*>(this)->Error(coIndexError, index);
    return nullptr;
  }
  return items_[static_cast<size_t>(index)];
}

bool TCollection::Grow() {
  if (Count() < limit_) return true;
  // With limit 10 and delta 10 the eleventh item raises the limit to 20. A delta of 0 makes the
  // limit fixed. Subtracting delta from the maximum avoids overflow in the sum.
  if (delta_ == 0 || limit_ > kMaxCollectionSize - delta_) {
    Error(coOverflow, Count());
    return false;
  }
  limit_ += delta_;
  return true;
}

void TCollection::AtInsert(int32_t index, Item item) {
  // An index equal to Count() is valid here and appends. On an error the item is neither stored
  // nor freed, so it stays with the caller.
  if (index < 0 || index > Count()) {
    Error(coIndexError, index);
    return;
  }
  if (!Grow()) return;
  items_.insert(items_.begin() + index, item);
}

void TCollection::AtPut(int32_t index, Item item) {
  if (!ValidIndex(index)) {
    Error(coIndexError, index);
    return;
  }
  // The item that stood here is overwritten without being freed.
  items_[static_cast<size_t>(index)] = item;
}

void TCollection::AtDelete(int32_t index) {
  if (!ValidIndex(index)) {
    Error(coIndexError, index);
    return;
  }
  items_.erase(items_.begin() + index);
}

void TCollection::AtFree(int32_t index) {
  if (!ValidIndex(index)) {
    Error(coIndexError, index);
    return;
  }
  Item item = items_[static_cast<size_t>(index)];
  // Removed before it is freed, so FreeItem never sees a collection that still holds the dying
  // item.
  items_.erase(items_.begin() + index);
  FreeItem(item);
}

// An item that is not found gives index -1, which AtDelete records as an index error.
void TCollection::Delete(Item item) { AtDelete(IndexOf(item)); }

void TCollection::Free(Item item) { AtFree(IndexOf(item)); }

void TCollection::DeleteAll() { items_.clear(); }

void TCollection::FreeAll() {
  // Taken out first, so that a FreeItem that looks at the collection sees it empty.
  std::vector<Item> items;
  items.swap(items_);
  for (Item it : items) FreeItem(it);
}

int32_t TCollection::Insert(Item item) {
  int32_t index = Count();
  AtInsert(index, item);
  // AtInsert returns nothing, so success is read from the count; -1 means the collection was full.
  return Count() > index ? index : -1;
}

int32_t TCollection::IndexOf(Item item) const {
  auto it = std::find(items_.begin(), items_.end(), item);
  return it == items_.end() ? -1 : static_cast<int32_t>(it - items_.begin());
}

void TCollection::SetLimit(int32_t limit) {
  // The limit cannot fall below the items held: SetLimit(3) on five items gives 5.
  limit_ = std::clamp<int32_t>(limit, Count(), kMaxCollectionSize);
}

void TCollection::FreeItem(Item item) { FreeByKind(item); }

TCollection::Item TCollection::GetItem(TStream& s) { return s.Get(); }

void TCollection::PutItem(TStream& s, Item item) const {
  // This default form suits TObject items only; a collection of anything else needs its own
  // PutItem and GetItem.
  s.Put(static_cast<const TObject*>(item));
}

void TCollection::Load(TStream& s) {
  int32_t count = s.ReadI32();
  int32_t limit = s.ReadI32();
  int32_t delta = s.ReadI32();
  if (!s.ok()) return;
  // Every item takes at least one byte, so a count beyond the bytes left is corrupt.
  if (count < 0 || limit < count || limit > kMaxCollectionSize || delta < 0 ||
      !s.CheckCount(count, 1)) {
    s.Corrupt();
    return;
  }
  limit_ = std::max(limit_, limit);
  delta_ = delta;
  items_.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    Item item = GetItem(s);
    if (!s.ok()) {
      // The item on which the stream failed is not in the list yet, so it is freed here. Those
      // read before it stay in the collection.
      if (item != nullptr) FreeItem(item);
      return;
    }
    items_.push_back(item);
  }
}

void TCollection::Store(TStream& s) const {
  s.WriteI32(Count());
  s.WriteI32(limit_);
  s.WriteI32(delta_);
  for (Item it : items_) PutItem(s, it);
}

TObject* TCollection::Build(TStream& s) {
  // Starts with no capacity; Load takes limit and delta from the stream.
  auto* c = new TCollection(0, 0);
  c->Load(s);
  return c;
}

// ---- TSortedCollection -------------------------------------------------------------

bool TSortedCollection::Search(const void* key, int32_t& index) const {
  // Finds the leftmost match, or the place to insert. In a, c, c, e the key c first hits index 1,
  // the search goes on to the left and ends with index 1. The key d is not found and gives index
  // 3.
  int32_t lo = 0;
  int32_t hi = Count() - 1;
  bool found = false;
  while (lo <= hi) {
    int32_t mid = lo + (hi - lo) / 2;
    int c = Compare(KeyOf(At(mid)), key);
    if (c < 0) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
      if (c == 0) found = true;
    }
  }
  index = lo;
  return found;
}

int32_t TSortedCollection::Insert(Item item) {
  int32_t index = 0;
  // Without Duplicates an equal key is refused with -1 and the item stays with the caller. With
  // it, the new item goes before its equals.
  if (Search(KeyOf(item), index) && !Duplicates) return -1;
  int32_t before = Count();
  AtInsert(index, item);
  return Count() > before ? index : -1;
}

int32_t TSortedCollection::IndexOf(Item item) const {
  int32_t index = 0;
  // Among the items with an equal key, the one that is this very item. A collection
  // loaded from a file out of order may hide it from the search: then scan everything.
  if (Search(KeyOf(item), index)) {
    // The search stops at the first equal key, so walking right over the equal ones covers the
    // whole run.
    for (; index < Count() && Compare(KeyOf(At(index)), KeyOf(item)) == 0; ++index)
      if (At(index) == item) return index;
  }
  return TCollection::IndexOf(item);
}

void TSortedCollection::Load(TStream& s) {
  TCollection::Load(s);
  uint8_t dup = s.Read8();
  // A failed read leaves Duplicates as it was.
  if (s.ok()) Duplicates = dup != 0;
}

void TSortedCollection::Store(TStream& s) const {
  TCollection::Store(s);
  s.Write8(Duplicates ? 1 : 0);
}

// ---- TStringCollection -------------------------------------------------------------

int TStringCollection::Compare(const void* key1, const void* key2) const {
  // StrItem turns a null item into an empty string, so null keys sort first.
  return CompareBytes(StrItem(key1), StrItem(key2));
}

TCollection::Item TStringCollection::GetItem(TStream& s) { return NewStr(s.ReadStr()); }

void TStringCollection::PutItem(TStream& s, Item item) const { s.WriteStr(StrItem(item)); }

TObject* TStringCollection::Build(TStream& s) {
  auto* c = new TStringCollection(0, 0);
  c->Load(s);
  return c;
}

}  // namespace velmora
