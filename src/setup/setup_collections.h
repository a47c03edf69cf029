// The 21 global setup lists stored in the setup file, in file order, with their kinds,
// their first-run contents and their stored form (the UI library's collection layout:
// Count, Limit, Delta, the items, and the Duplicates byte after a string list).
//
//   SetupLists lists = FirstRunSetupLists(home);
//   const MemberGroup& g = ItemAt<MemberGroup>(*lists.MemberGroups, 0);
//   AppendString(*lists.Origins, "Somewhere, far away");
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tv/base/collection.h"

namespace velmora {

// A string list that keeps insertion order: Search never finds, so Insert always
// appends and equal strings may repeat. Stored exactly like a sorted string list.
class UnsortedStringCollection : public TStringCollection {
 public:
  UnsortedStringCollection(int32_t limit, int32_t delta) : TStringCollection(limit, delta) {}
  bool Search(const void* key, int32_t& index) const override;
};

// An object list whose loader takes only the item classes the list is meant to hold: any
// other stored object is corrupt data, so no caller ever meets an item of a wrong class.
class SetupObjectList : public TCollection {
 public:
  using Accepts = bool (*)(const TObject* item);
  SetupObjectList(int32_t limit, int32_t delta, Accepts accepts)
      : TCollection(limit, delta), accepts_(accepts) {}
  Item GetItem(TStream& s) override;

 private:
  Accepts accepts_;
};

// The stored lists. Each is always present; the item classes are those of setup_items.h
// and area_list.h, and string lists hold std::string items (StringAt).
struct SetupLists {
  std::unique_ptr<TCollection> ColorGroupStore;   // ordered strings: colour-group slots
  std::unique_ptr<TCollection> SortGroups;        // ordered strings
  std::unique_ptr<TCollection> MemberGroups;      // MemberGroup; item 0 the default group
  std::unique_ptr<TCollection> AreaDefs;          // AreaDef
  std::unique_ptr<TCollection> Users;             // NumberedString (name, GroupId)
  std::unique_ptr<TCollection> AddressMacros;     // AddressMacro
  std::unique_ptr<TCollection> Origins;           // ordered strings
  std::unique_ptr<TCollection> Taglines;          // ordered strings
  std::unique_ptr<TCollection> Kludges;           // ordered strings
  std::unique_ptr<TCollection> RobotNames;        // RobotName or StringPair
  std::unique_ptr<TCollection> ReservedList;      // always empty; kept as read
  std::unique_ptr<TCollection> Akas;              // AkaRecord; item 0 the main address
  std::unique_ptr<TCollection> KeyMacros;         // KeyMacro
  std::unique_ptr<TCollection> EditCompletions;   // StringPair
  std::unique_ptr<TCollection> EditMacros;        // NumberedString (text, key)
  std::unique_ptr<TCollection> Templates;         // StringPair (name, file)
  std::unique_ptr<TCollection> TosserGroupNames;  // ordered strings
  std::unique_ptr<TCollection> ScreenSavers;      // sorted strings
  std::unique_ptr<TCollection> NodeLists;         // sorted strings
  std::unique_ptr<TCollection> GroupMemberLists;  // GroupMembers (from build 149)
  std::unique_ptr<TCollection> XlatCharSets;      // XlatEntry (from build 152)
};

inline constexpr int kSetupListCount = 21;

// Every list created empty (capacity 1, growth 1), then the first-run contents: the
// kludge prefixes, the "AreaFix" robot, one empty own address, the "Default" group.
SetupLists FirstRunSetupLists(const std::string& homeDir);

// The kludge prefixes hidden by default, in their order.
const std::vector<std::string>& DefaultKludges();

// Reads the stored lists in file order from `bytes`, with `storedBuild` deciding which
// are present. Lists up to a damaged one are replaced by what the file holds (a damaged
// list keeps the items read before the damage unless that is none); the lists after it
// keep what `lists` held. False when the data was cut short or damaged.
[[nodiscard]] bool ReadSetupLists(std::span<const uint8_t> bytes, int32_t storedBuild,
                                  SetupLists& lists);
// The stored form of all 21 lists, in file order. False (and the bytes are not to be
// used) when an item could not be stored, such as an object of an unregistered class.
[[nodiscard]] bool WriteSetupLists(const SetupLists& lists, std::vector<uint8_t>& bytes);

// Creates every list that is missing, empty.
void CreateMissingSetupLists(SetupLists& lists);
// Makes the lists safe to use after a load: no list missing, an empty NodeLists made
// anew, and the default group and the main address present (other parts use item 0).
void EnsureSetupListsUsable(SetupLists& lists, const std::string& homeDir);

// New empty lists of the two string kinds.
std::unique_ptr<TCollection> NewOrderedStringList(int32_t limit = 1, int32_t delta = 1);
std::unique_ptr<TCollection> NewSortedStringList(int32_t limit = 1, int32_t delta = 1);

// The text of item i of a string list, and appending one (an ordered list appends; a
// sorted one inserts in order and ignores a string it already holds).
const std::string& StringAt(const TCollection& list, int32_t index);
void AppendString(TCollection& list, std::string_view text);

// Item i of an object list as its class (the loaders guarantee the class).
template <class T>
T& ItemAt(const TCollection& list, int32_t index) {
  return *static_cast<T*>(static_cast<TObject*>(list.At(index)));
}

}  // namespace velmora
