// Areas in their two forms: AreaDef, the stored definition kept in AreaDefs of the setup
// file, and AreaItem, the run-time form with the counters the area list, the reader and
// the writer share. AreaList holds the AreaItems of the run.
//
// Other windows keep pointers to AreaItems for as long as they are open, so an AreaItem
// never moves and is never freed before the end of the run: AreaList::Remove takes an
// area out of the list but keeps the item alive until AreaList is destroyed.
//
//   AreaList areas;
//   AreaItem& a = areas.Append(AreaItemFromDef(def));
//   a.Total = kNotCounted;
//   std::unique_ptr<AreaDef> back = AreaDefFromItem(a);
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "core/textlines.h"
#include "tv/base/collection.h"
#include "tv/base/object.h"
#include "tv/base/stream.h"

namespace velmora {

// Stream type number of a stored area definition.
inline constexpr uint32_t kStreamAreaDef = 151;

// Storage format of an area's base (the type letter of its base spec follows from it).
inline constexpr uint8_t kBaseMsgDir = 1;    // *.MSG directory (F)
inline constexpr uint8_t kBaseSquish = 2;    // S
inline constexpr uint8_t kBaseJam = 3;       // J
inline constexpr uint8_t kBaseHudson = 30;   // 30 + board number n (n from 1), H

// The kind of an area; ordered unlike the kind given to a message base.
inline constexpr uint8_t kKindEcho = 0;
inline constexpr uint8_t kKindNetmail = 1;
inline constexpr uint8_t kKindLocal = 2;
inline constexpr uint8_t kKindBadMail = 3;
inline constexpr uint8_t kKindDupes = 4;

// Group letters with a meaning of their own.
inline constexpr char kNoGroup = ' ';
inline constexpr char kGroupNotKept = '!';  // not written back into AreaDefs at exit

// A Total of this value means "not counted yet".
inline constexpr int32_t kNotCounted = 65535;

// A stored area definition (stream type 151).
class AreaDef : public TObject {
 public:
  AreaDef() = default;
  AreaDef(std::string tag, std::string path, std::string description, uint8_t baseType,
          char group, int32_t memberGroupId, uint8_t ownDef, uint8_t kind, uint8_t akaIndex,
          int32_t uudecodeMark);

  uint32_t StreamType() const override { return kStreamAreaDef; }
  void Store(TStream& s) const override;
  static TObject* Load(TStream& s);

  std::string Tag;
  std::string Path;
  std::string Description;
  uint8_t BaseType = kBaseJam;
  char Group = kNoGroup;
  int32_t MemberGroupId = 0;
  uint8_t AkaIndex = 0;
  uint8_t OwnDef = 0;
  uint8_t Kind = kKindEcho;
  int32_t UudecodeMark = 0;
};

// One area of the run. Counters are plain fields: the item itself never moves, so a
// pointer to a counter stays valid as long as the item.
class AreaItem : public TObject {
 public:
  AreaItem() = default;
  AreaItem(const AreaItem&) = delete;
  AreaItem& operator=(const AreaItem&) = delete;

  std::string Tag;
  std::string Path;
  std::string Description;
  uint8_t BaseType = kBaseJam;
  char Group = kNoGroup;
  uint8_t OwnDef = 0;
  uint8_t Selected = 0;  // chosen in the multi-select area picker
  int32_t Total = 0;
  int32_t UnreadCount = 0;
  int32_t MemberGroupId = 0;
  uint8_t Kind = kKindEcho;
  uint8_t AkaIndex = 0;
  int32_t UudecodeMark = 0;
  int32_t Changed = 0;  // 1 when UnreadCount changed at the last recount
  std::unique_ptr<LongCollection> PersonalMsgs;  // missing until counted
  LongCollection MarkedMsgs{10, 10};
};

std::unique_ptr<AreaItem> AreaItemFromDef(const AreaDef& def);
std::unique_ptr<AreaDef> AreaDefFromItem(const AreaItem& item);

// The areas of the run in list order; an area's index identifies it to other windows.
class AreaList {
 public:
  AreaList() = default;
  AreaList(const AreaList&) = delete;
  AreaList& operator=(const AreaList&) = delete;

  int Count() const { return static_cast<int>(order_.size()); }
  bool Empty() const { return order_.empty(); }
  AreaItem& At(int index) const { return *order_.at(static_cast<size_t>(index)); }
  // Index of an item of this list, -1 when it is not (or no longer) in the list.
  int IndexOf(const AreaItem* item) const;

  // Appends an item and returns it; it stays at this address for the life of the list.
  AreaItem& Append(std::unique_ptr<AreaItem> item);
  // Takes the item out of the list order. The item itself stays valid (windows may still
  // show it) and is freed with the list.
  void Remove(const AreaItem* item);

  // Frees every item; only at the very end of the run, when no window is left.
  void FreeAll();

  auto begin() const { return order_.begin(); }
  auto end() const { return order_.end(); }

 private:
  std::vector<AreaItem*> order_;
  std::deque<std::unique_ptr<AreaItem>> owned_;
};

// The definitions kept for the next run: `areaDefs` becomes, in list order, every area
// whose tag is not "-" and whose group is not "!"; the old items are freed. The new list
// is built first, so a collection that cannot take it (false) keeps the old list whole.
// The counters, marks and selection are not kept.
bool RefillAreaDefs(const AreaList& areas, TCollection& areaDefs);

}  // namespace velmora
