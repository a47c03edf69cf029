// Collections of the UI library: an indexed list of item pointers that owns its items and
// stores them on a stream. TCollection keeps insertion order; TSortedCollection keeps its
// items in the order of its Compare; TStringCollection is the sorted list of strings
// (stream type 51); TNonOwningCollection lists items that belong to someone else.
//
// An item is a void* slot: an owned object (stored as TObject*), a separately allocated
// std::string (NewStr), or a plain number kept in the slot itself. A derived collection
// says which through FreeItem, GetItem and PutItem (and Compare/KeyOf for sorted ones).
//
// Freeing: a C++ destructor cannot reach a derived FreeItem, so what the collection frees
// on destruction is fixed by its ItemKind, given to the constructor: owned TObjects (the
// default), owned strings, or nothing. A class that overrides FreeItem for another kind of
// item passes ItemKind::kCustom and calls FreeAll() in its own destructor.
//
// Capacity follows the classic rules: Limit is the capacity, and when Count reaches it
// the capacity grows by Delta; with Delta 0 the size is fixed and an insert into a full
// collection is refused (Error coOverflow). A bad index is refused as well (coIndexError):
// At gives nullptr, and the operation changes nothing.
//
// Stored form (Store/Load): Count, Limit, Delta as 32-bit LE numbers, then Count items
// through PutItem; a sorted collection adds its Duplicates flag as one byte after the
// items. Load inserts the items in file order without sorting them again.
//
//   TStringCollection names(10, 10);
//   names.Insert(NewStr("beta"));
//   names.Insert(NewStr("alpha"));   // names is now alpha, beta
//   stream.Put(&names);
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tv/base/object.h"
#include "tv/base/stream_types.h"

namespace velmora {

// Error codes passed to TCollection::Error.
inline constexpr int coIndexError = -1;  // index out of range
inline constexpr int coOverflow = -2;    // full and not allowed to grow (Delta 0)

// The largest Limit a collection takes (also from a file).
inline constexpr int32_t kMaxCollectionSize = 1 << 26;

// Separately allocated strings, the items of string collections. NewStr always allocates
// (also for an empty text), so such an item is never nullptr; DisposeStr frees one.
std::string* NewStr(std::string_view s);
void DisposeStr(std::string* s);
// The text of a string item; nullptr reads as the empty text.
const std::string& StrItem(const void* item);

// What a collection's items are, for freeing them (see above).
enum class ItemKind : uint8_t {
  kObjects,  // owned TObject*
  kStrings,  // owned std::string* (NewStr)
  kNone,     // not owned, or numbers held in the slot
  kCustom,   // the derived class frees them (FreeItem, and FreeAll in its destructor)
};

class TCollection : public TObject {
 public:
  using Item = void*;

  TCollection(int32_t limit, int32_t delta, ItemKind kind = ItemKind::kObjects);
  ~TCollection() override;
  TCollection(const TCollection&) = delete;
  TCollection& operator=(const TCollection&) = delete;

  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  int32_t Limit() const { return limit_; }
  int32_t Delta() const { return delta_; }
  // The error of the last refused operation (coIndexError, coOverflow), 0 when none.
  int LastError() const { return last_error_; }

  Item At(int32_t index) const;
  void AtInsert(int32_t index, Item item);
  void AtPut(int32_t index, Item item);   // replaces without freeing the old item
  void AtDelete(int32_t index);           // removes without freeing
  void AtFree(int32_t index);             // removes and frees
  void Delete(Item item);                 // removes the item without freeing it
  void Free(Item item);                   // removes and frees the item
  void DeleteAll();
  void FreeAll();
  // Appends (a sorted collection inserts in order). Returns the index given to the item,
  // or -1 when it was refused; a refused item is not freed: it still belongs to the caller.
  virtual int32_t Insert(Item item);
  // The index of the item (compared as a pointer), or -1.
  virtual int32_t IndexOf(Item item) const;
  // Sets the capacity, never below Count nor above kMaxCollectionSize.
  void SetLimit(int32_t limit);

  template <class Pred>
  Item FirstThat(Pred pred) const {
    for (Item it : items_)
      if (pred(it)) return it;
    return nullptr;
  }
  template <class Pred>
  Item LastThat(Pred pred) const {
    for (auto it = items_.rbegin(); it != items_.rend(); ++it)
      if (pred(*it)) return *it;
    return nullptr;
  }
  template <class Fn>
  void ForEach(Fn fn) const {
    for (size_t i = 0; i < items_.size(); ++i) fn(items_[i]);
  }

  // Item hooks. FreeItem frees by ItemKind; GetItem is TStream::Get and PutItem is
  // TStream::Put (objects); string collections override them with counted strings.
  virtual void FreeItem(Item item);
  virtual Item GetItem(TStream& s);
  virtual void PutItem(TStream& s, Item item) const;
  // Called for every refused operation; records the code. Derived classes may add to it.
  virtual void Error(int code, int32_t info);

  // Reads the stored form into this (empty) collection; on corrupt data the stream's
  // status is set and the collection keeps the items read before the damage (never a
  // missing item).
  virtual void Load(TStream& s);
  uint32_t StreamType() const override { return kStreamTCollection; }
  void Store(TStream& s) const override;
  // The stream load function registered under 50 (a collection of stored objects).
  static TObject* Build(TStream& s);

 protected:
  bool ValidIndex(int32_t index) const { return index >= 0 && index < Count(); }
  ItemKind Kind() const { return kind_; }

 private:
  bool Grow();
  void FreeByKind(Item item) const;

  std::vector<Item> items_;
  int32_t limit_;
  int32_t delta_;
  ItemKind kind_;
  int last_error_ = 0;
};

// A collection that does not own its items: freeing an item does nothing. It is not
// streamable (its items belong elsewhere).
class TNonOwningCollection : public TCollection {
 public:
  TNonOwningCollection(int32_t limit, int32_t delta)
      : TCollection(limit, delta, ItemKind::kNone) {}
  uint32_t StreamType() const override { return 0; }
};

class TSortedCollection : public TCollection {
 public:
  TSortedCollection(int32_t limit, int32_t delta, ItemKind kind = ItemKind::kObjects)
      : TCollection(limit, delta, kind) {}

  // When true, equal keys are kept (a new one goes before the equal ones); when false
  // (the default), inserting an equal key is refused.
  bool Duplicates = false;

  // Negative, 0 or positive as key1 sorts before, with or after key2.
  virtual int Compare(const void* key1, const void* key2) const = 0;
  // The key of an item; the default is the item itself.
  virtual const void* KeyOf(Item item) const { return item; }
  // Binary search: true when an item with this key exists, index = the first such item;
  // otherwise false, index = where the key would be inserted.
  virtual bool Search(const void* key, int32_t& index) const;

  int32_t Insert(Item item) override;
  int32_t IndexOf(Item item) const override;

  void Load(TStream& s) override;
  void Store(TStream& s) const override;
};

// The sorted collection of owned strings (std::string* from NewStr), compared byte by
// byte as unsigned CP866 codes, a shorter text first when it is a prefix of the other.
class TStringCollection : public TSortedCollection {
 public:
  TStringCollection(int32_t limit, int32_t delta)
      : TSortedCollection(limit, delta, ItemKind::kStrings) {}

  int Compare(const void* key1, const void* key2) const override;
  Item GetItem(TStream& s) override;
  void PutItem(TStream& s, Item item) const override;
  uint32_t StreamType() const override { return kStreamTStringCollection; }

  // The stream load function registered under 51.
  static TObject* Build(TStream& s);
};

// The byte order of two texts, as TStringCollection sorts them: <0, 0 or >0.
int CompareBytes(std::string_view a, std::string_view b);

}  // namespace velmora
