// Group ids, group member masks and the removal of groups and own addresses.
#include "setup/member_groups.h"

#include <set>

#include "core/mask.h"
#include "tv/base/cp866.h"

namespace velmora {
namespace {

// Keeps areas, users and address numbers in step with the groups and own addresses they refer to.
// Group membership is held twice, as each area's MemberGroupId and as tag masks in
// GroupMemberLists: FindGroupMembers adapts the masks to the areas, ApplyGroupMasks the areas to
// the masks. An edit therefore runs the first before the dialog and the second after it. Removals
// go through ForEachAreaCell, so that the areas of the run and AreaDefs get the same change.
void InsertUnique(TStringCollection& list, std::string_view text) {
  std::string* s = NewStr(text);
  if (list.Insert(s) < 0) delete s;
}

// Areas of the run and the definitions for the next one, each cell visited the same way.
template <class Fn>
void ForEachAreaCell(SetupLists& lists, AreaList& areas, Fn fn) {
  for (AreaItem* area : areas) fn(area->MemberGroupId, area->AkaIndex);
  if (!lists.AreaDefs) return;
  for (int32_t i = 0; i < lists.AreaDefs->Count(); ++i) {
    AreaDef& def = ItemAt<AreaDef>(*lists.AreaDefs, i);
    fn(def.MemberGroupId, def.AkaIndex);
  }
}

// Visits the masks from the last: drops those matching an area outside the group and
// marks the group's areas the others cover.
void TidyMasks(TStringCollection& masks, AreaList& areas, int32_t groupId) {
  // AtFree closes the gap it leaves, so going upwards would skip the mask after a dropped one.
  for (int32_t m = masks.Count() - 1; m >= 0; --m) {
    const std::string& mask = StringAt(masks, m);
    bool foreign = false;
    for (AreaItem* area : areas)
      if (area->MemberGroupId != groupId && TagMatchesMasks(mask, area->Tag)) foreign = true;
    // One foreign match drops the whole mask: if it matches an area of group 2 and one of group 5,
    // group 2 loses it, and FindGroupMembers then adds the tags of group 2's areas that no other
    // mask covers.
    if (foreign) {
      masks.AtFree(m);
      continue;
    }
    for (AreaItem* area : areas)
      if (area->MemberGroupId == groupId && TagMatchesMasks(mask, area->Tag)) area->Selected = 1;
  }
}

}  // namespace

int32_t NextGroupId(const TCollection& memberGroups) {
  int32_t largest = 0;
  std::set<int32_t> taken;
  for (int32_t i = 0; i < memberGroups.Count(); ++i) {
    int32_t id = ItemAt<MemberGroup>(memberGroups, i).GroupId;
    taken.insert(id);
    if (id > largest) largest = id;
  }
  // With ids 1 and 5 the result is 6; the gap from 2 to 4 is filled only once an id has reached
  // kMaxGroupId.
  if (largest < kMaxGroupId) return largest + 1;
  for (int32_t id = 1; id <= kMaxGroupId; ++id)
    if (!taken.contains(id)) return id;
  return 0;  // every id is taken: the group belongs to no areas
}

bool TagMatchesMasks(std::string_view maskList, std::string_view tag) {
  return MatchMaskList(UpStr(maskList), UpStr(tag));
}

int32_t FindGroupMembers(SetupLists& lists, AreaList& areas, int32_t groupId) {
  TCollection& entries = *lists.GroupMemberLists;
  int32_t index = -1;
  for (int32_t i = 0; i < entries.Count() && index < 0; ++i)
    if (ItemAt<GroupMembers>(entries, i).GroupId == groupId) index = i;
  if (index < 0) {
    entries.Insert(new GroupMembers(groupId));
    index = entries.Count() - 1;
  }
  TStringCollection& masks = *ItemAt<GroupMembers>(entries, index).Members;
  // TidyMasks sets marks but never clears them, so an old mark left here would keep an uncovered
  // area's tag out of the masks.
  for (AreaItem* area : areas) area->Selected = 0;
  TidyMasks(masks, areas, groupId);
  for (AreaItem* area : areas)
    if (area->MemberGroupId == groupId && area->Selected == 0) InsertUnique(masks, area->Tag);
  return index;
}

void ApplyGroupMasks(GroupMembers& entry, const TStringCollection& masks, AreaList& areas) {
  auto upper = std::make_unique<TStringCollection>(10, 10);
  // The new list is complete before it replaces the old one, so `masks` may be the entry's own
  // list. After the move only entry.Members may be read.
  for (int32_t i = 0; i < masks.Count(); ++i) InsertUnique(*upper, UpStr(StringAt(masks, i)));
  entry.Members = std::move(upper);
  for (AreaItem* area : areas) {
    // Leaving comes before matching. For group 3, an area of group 3 that no mask matches ends at
    // 0, and a matching area of group 5 ends at 3.
    if (area->MemberGroupId == entry.GroupId) area->MemberGroupId = 0;
    for (int32_t i = 0; i < entry.Members->Count(); ++i)
      if (TagMatchesMasks(StringAt(*entry.Members, i), area->Tag))
        area->MemberGroupId = entry.GroupId;
  }
}

int32_t GroupIdByName(const TCollection& memberGroups, std::string_view name) {
  int32_t id = 0;
  const std::string wanted = UpStr(name);
  for (int32_t i = 0; i < memberGroups.Count(); ++i) {
    const MemberGroup& g = ItemAt<MemberGroup>(memberGroups, i);
    if (UpStr(g.Name) == wanted) id = g.GroupId;
  }
  return id;
}

std::string GroupNameOfId(const TCollection& memberGroups, int32_t groupId) {
  std::string name = "Default";
  for (int32_t i = 0; i < memberGroups.Count(); ++i) {
    const MemberGroup& g = ItemAt<MemberGroup>(memberGroups, i);
    if (g.GroupId == groupId) name = g.Name;
  }
  return name;
}

void RemoveGroup(SetupLists& lists, AreaList& areas, int32_t index) {
  TCollection& groups = *lists.MemberGroups;
  if (index < 0 || index >= groups.Count()) return;
  // The id is copied first because AtFree destroys the group that holds it.
  const int32_t id = ItemAt<MemberGroup>(groups, index).GroupId;
  groups.AtFree(index);
  // Id 0 already stands for no group, so there is nothing to reset, and a GroupMembers entry for 0
  // stays.
  if (id == 0) return;
  ForEachAreaCell(lists, areas, [id](int32_t& group, uint8_t&) {
    if (group == id) group = 0;
  });
  if (lists.Users)
    for (int32_t i = 0; i < lists.Users->Count(); ++i) {
      NumberedString& user = ItemAt<NumberedString>(*lists.Users, i);
      if (user.Number == id) user.Number = 0;
    }
  TCollection& entries = *lists.GroupMemberLists;
  for (int32_t i = entries.Count() - 1; i >= 0; --i)
    if (ItemAt<GroupMembers>(entries, i).GroupId == id) entries.AtFree(i);
}

void RemoveAka(SetupLists& lists, AreaList& areas, int32_t index) {
  TCollection& akas = *lists.Akas;
  if (akas.Count() <= 1 || index < 0 || index >= akas.Count()) return;
  akas.AtFree(index);
  const auto k = static_cast<uint8_t>(index);
  ForEachAreaCell(lists, areas, [k](int32_t&, uint8_t& aka) {
    // The later addresses have moved down one place: after removing address 2, an area on 2 goes
    // to 0, one on 3 goes to 2 and one on 1 stays.
    if (aka == k) aka = 0;
    else if (aka > k) --aka;
  });
}

}  // namespace velmora
