// The areas an areafix request can name: the tags of the uplinks' area lists (the
// AreaListFile of each own address) and the echomail areas the user already has, in one
// collection sorted by tag.
//
//   AreaTagCollection tags;
//   std::string tag;
//   if (AreaListLineTag("RU.LINUX Linux for everyone", tag)) ...   // tag == "RU.LINUX"
//   ReadAreaListFile("/fido/uplink.na", 0, tags);
//   AddOwnAreas(tags, RunAreas(), akaCount);   // own areas: State 1, shown as linked
//
// A tag is upper case: A to Z, digits and ! $ & . _ (blanks are taken out first), more
// than two characters, and not a number other than 0. An area-list line gives its first
// word as a tag, or, after a marker of one character ("* ECHO.TAG"), its second word.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "setup/area_list.h"
#include "setup/setup_items.h"
#include "tv/base/collection.h"

namespace velmora {

// State bits of an AreafixItem.
inline constexpr uint8_t kAreafixLinked = 0x01;     // the area is in the user's area list
inline constexpr uint8_t kAreafixRequested = 0x02;  // the user marked it in the picker

// AreafixItem entries (owned) sorted by Tag, byte by byte and case-sensitive; a tag that
// is there already is not inserted again (Insert gives -1 and the item stays the
// caller's).
class AreaTagCollection : public TSortedCollection {
 public:
  AreaTagCollection() : TSortedCollection(64, 64) {}
  int Compare(const void* key1, const void* key2) const override;
  const void* KeyOf(Item item) const override;
  uint32_t StreamType() const override { return 0; }

  AreafixItem& ItemAt(int32_t index) const { return *static_cast<AreafixItem*>(At(index)); }
  // The item of exactly this tag, nullptr when none.
  AreafixItem* Find(const std::string& tag) const;
  // Adds a new item unless the tag is there; the item of the tag either way (nullptr only
  // when the collection cannot grow).
  AreafixItem* Add(const std::string& tag, uint8_t akaIndex, uint8_t state);
};

// True when `text`, its blanks taken out (it keeps them out), is an area tag.
bool IsAreaTagWord(std::string& text);

// The tag one line of an area list gives; false when it gives none.
bool AreaListLineTag(std::string_view line, std::string& tag);

// Adds the tags of the area-list file (State 0, under own address `akaIndex`); a missing
// or unreadable file adds none. False when the file could not be read.
bool ReadAreaListFile(const std::string& path, uint8_t akaIndex, AreaTagCollection& tags);

// The user's own areas: an item already there of the same tag becomes linked under the
// area's own address; an echomail area not there is added as linked. An area's AkaIndex
// at or beyond `akaCount` (an own address that is gone) counts as the main address, 0.
void AddOwnAreas(AreaTagCollection& tags, const AreaList& areas, int32_t akaCount);

}  // namespace velmora
