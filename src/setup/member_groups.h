// The rules that tie areas, users and own addresses to groups and addresses: new group
// ids, a group's masks brought up to date with the areas, the masks applied to the
// areas, a group found by name, and removing a group or an address without leaving
// areas, users or masks pointing at another one.
//
//   int32_t i = FindGroupMembers(setup.Lists, setup.Areas, group.GroupId);
//   ApplyGroupMasks(entryOf(i), editedMasks, setup.Areas);   // after OK in the dialog
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "setup/area_list.h"
#include "setup/setup_collections.h"
#include "setup/setup_items.h"

namespace velmora {

// Group ids are stored in 16 bits.
inline constexpr int32_t kMaxGroupId = 65535;

// The id for a new group: the largest GroupId of `memberGroups` plus 1 (1 for none);
// above kMaxGroupId the smallest id from 1 that no group holds.
int32_t NextGroupId(const TCollection& memberGroups);

// Finds or appends the GroupMembers entry of `groupId` in lists.GroupMemberLists and
// tidies it against `areas`: a mask matching an area of another group (or of none) is
// dropped, and the tag of every area of the group that no mask covers is added. Each
// area's Selected is 0 afterwards except those the group's masks cover. Returns the
// entry's index.
int32_t FindGroupMembers(SetupLists& lists, AreaList& areas, int32_t groupId);

// Replaces `entry`'s masks by `masks` upper-cased (sorted, without duplicates), takes
// every area out of the group and puts back exactly those whose tags the masks match;
// such an area leaves any other group.
void ApplyGroupMasks(GroupMembers& entry, const TStringCollection& masks, AreaList& areas);

// True when `tag` matches one of the masks of `maskList` (',' or ';' between masks),
// case not counting.
bool TagMatchesMasks(std::string_view maskList, std::string_view tag);

// The GroupId of the last group whose name equals `name`, case not counting; 0 for none.
int32_t GroupIdByName(const TCollection& memberGroups, std::string_view name);
// The name shown for a user's group id: the last group with that id, else "Default".
std::string GroupNameOfId(const TCollection& memberGroups, int32_t groupId);

// Frees MemberGroups item `index` and everything that pointed at its id: the areas'
// MemberGroupId (in `areas` and AreaDefs) and the users' Number become 0, and its
// GroupMembers entry is removed.
void RemoveGroup(SetupLists& lists, AreaList& areas, int32_t index);

// Frees Akas item `index` (never the last one). Areas on it move to address 0, areas on
// a later address move down by one, in `areas` and in AreaDefs.
void RemoveAka(SetupLists& lists, AreaList& areas, int32_t index);

}  // namespace velmora
