// Text line collection, number collection and the lastread key.
#include "core/textlines.h"

#include "core/crc32.h"
#include "tv/base/stream.h"

namespace velmora {

// Reads what PutItem writes, one string per item, and hands the collection a new string to own.
// Change the two together.
TCollection::Item TextLineCollection::GetItem(TStream& s) { return NewStr(s.ReadStr()); }

void TextLineCollection::PutItem(TStream& s, Item item) const { s.WriteStr(StrItem(item)); }

// Compares instead of subtracting, since a difference such as INT32_MIN - 1 would overflow and
// give the wrong order.
int LongCollection::Compare(const void* key1, const void* key2) const {
  int32_t a = FromItem(key1);
  int32_t b = FromItem(key2);
  return a > b ? 1 : (a < b ? -1 : 0);
}

// An item above the last one is appended; an equal one goes to the sorted insert, which applies
// the Duplicates rule. The count is compared afterwards to tell whether AtInsert really added the
// item.
int32_t LongCollection::Insert(Item item) {
  int32_t count = Count();
  if (count == 0 || Compare(At(count - 1), item) < 0) {
    AtInsert(count, item);
    return Count() > count ? count : -1;
  }
  return TSortedCollection::Insert(item);
}

TCollection::Item LongCollection::GetItem(TStream& s) { return ToItem(s.ReadI32()); }

void LongCollection::PutItem(TStream& s, Item item) const { s.WriteI32(FromItem(item)); }

int32_t* NewLong(int32_t n) { return new int32_t(n); }

void DisposeLong(int32_t* p) { delete p; }

namespace {

struct LastReadUser {
  uint8_t user_number = 0;
  int32_t jam_user_crc = static_cast<int32_t>(JamNameCrc(""));
};

// Created on first use, so the setters and LastReadKey work at any point, even during static
// initialization.
LastReadUser& TheUser() {
  static LastReadUser user;
  return user;
}

}  // namespace

void SetLastReadUserNumber(uint8_t user_number) { TheUser().user_number = user_number; }

void SetJamUserName(std::string_view first_group_user_name) {
  TheUser().jam_user_crc = static_cast<int32_t>(JamNameCrc(first_group_user_name));
}

int32_t JamUserCrc() { return TheUser().jam_user_crc; }

int32_t LastReadKey(uint8_t area_type) {
  return area_type == kJamAreaType ? TheUser().jam_user_crc : TheUser().user_number;
}

}  // namespace velmora
