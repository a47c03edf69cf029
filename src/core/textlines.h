// The small shared building blocks of multi-line texts and number lists:
// TextLineCollection (every multi-line text: message text, editor text, composed bodies,
// undo records), LongCollection (sorted 32-bit numbers: marked messages, scan lists),
// NewLong/DisposeLong (numbers held by pointer), and LastReadKey (the key under which
// the user's lastread pointers are filed in a message base).
//
//   TextLineCollection text(10, 10);
//   text.Insert(NewStr("Hello"));
//   text.Insert(NewStr(""));          // an empty line is its own item too
//   LongCollection marked(10, 10);
//   marked.InsertLong(42);
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tv/base/collection.h"

namespace velmora {

// Lines of text in insertion order; each item an owned std::string (NewStr), never
// nullptr. Stored items are counted strings. Not stored as an object of its own.
class TextLineCollection : public TCollection {
 public:
  TextLineCollection(int32_t limit, int32_t delta)
      : TCollection(limit, delta, ItemKind::kStrings) {}

  // The number (from 1) of the line taken as the tearline of a message text; set by
  // the reader when it loads a message, read by the text view.
  int32_t TearLine = 0;

  // The text of line i (from 0); the empty text for a bad index.
  const std::string& Line(int32_t i) const { return StrItem(At(i)); }

  Item GetItem(TStream& s) override;
  void PutItem(TStream& s, Item item) const override;
  uint32_t StreamType() const override { return 0; }
};

// Sorted signed 32-bit numbers held in the item slots themselves (nothing allocated per
// item, nothing freed); ascending, no duplicates unless Duplicates is set. A number
// greater than the last one is appended without a search, so filling in order is O(1)
// per number. Stored items are 32-bit values.
class LongCollection : public TSortedCollection {
 public:
  LongCollection(int32_t limit, int32_t delta)
      : TSortedCollection(limit, delta, ItemKind::kNone) {}

  static Item ToItem(int32_t n) { return reinterpret_cast<Item>(static_cast<intptr_t>(n)); }
  static int32_t FromItem(const void* item) {
    return static_cast<int32_t>(reinterpret_cast<intptr_t>(item));
  }

  // 1 when a > b, -1 when a < b, 0 when equal (signed).
  int Compare(const void* key1, const void* key2) const override;
  int32_t Insert(Item item) override;
  Item GetItem(TStream& s) override;
  void PutItem(TStream& s, Item item) const override;
  uint32_t StreamType() const override { return 0; }

  // The same operations in numbers. InsertLong gives the index or -1 (already there).
  int32_t InsertLong(int32_t n) { return Insert(ToItem(n)); }
  int32_t LongAt(int32_t i) const { return FromItem(At(i)); }
  bool SearchLong(int32_t n, int32_t& index) const { return Search(ToItem(n), index); }
};

// A 4-byte cell holding n, for collections that hold numbers by pointer.
int32_t* NewLong(int32_t n);
void DisposeLong(int32_t* p);

// The area type of JAM bases (AreaItem BaseType), whose lastread key is the name CRC.
inline constexpr uint8_t kJamAreaType = 3;

// The two values behind LastReadKey, set once at start-up: the user number of the run
// (switch -U, default 0) and the user name of the first group (its JamNameCrc is kept).
void SetLastReadUserNumber(uint8_t user_number);
void SetJamUserName(std::string_view first_group_user_name);
// JamNameCrc of the name given to SetJamUserName (of the empty name before that).
int32_t JamUserCrc();
// The key of the user's lastread records: JamUserCrc for JAM (area type 3), the user
// number for every other type.
int32_t LastReadKey(uint8_t area_type);

}  // namespace velmora
