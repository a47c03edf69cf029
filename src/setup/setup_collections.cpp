// The setup lists: their table in file order, first-run contents and stored form.
#include "setup/setup_collections.h"

#include "setup/area_list.h"
#include "setup/setup_format.h"
#include "setup/setup_items.h"
#include "tv/base/stream.h"

namespace velmora {
namespace {

// Creates, loads and stores the setup lists, driven by one table, kSlots, whose rows name a
// SetupLists member, its kind of content and the first build that stores it. Reading and writing
// walk the table in the same order, as the stream is simply one list after another. Each list read
// is rid of missing items and made able to grow before it moves into SetupLists. A failed read
// leaves the lists partly filled; EnsureSetupListsUsable then creates what is absent and supplies
// the default group and address.
enum class ListKind { kOrderedStrings, kSortedStrings, kObjects };

// True when the item is of one of the types T or derived from one. A null item gives false, which
// is why GetItem tests for null before asking.
template <class... T>
bool IsOneOf(const TObject* item) {
  return ((dynamic_cast<const T*>(item) != nullptr) || ...);
}
bool AnyObject(const TObject*) { return true; }

// One stored list: where it lives, what it holds, from which build it is in the file.
struct ListSlot {
  // A pointer to member, so that one loop can reach each list of any SetupLists object as
  // lists.*slot.member.
  std::unique_ptr<TCollection> SetupLists::*member;
  ListKind kind;
  // Null for the string kinds; NewList hands it on only for kObjects, where GetItem calls it
  // without a test.
  SetupObjectList::Accepts accepts;
  // In data of an older build the list takes up no bytes at all, so it must not be read from
  // there.
  int32_t firstBuild;
};

constexpr int32_t kAlways = 0;

// Row order is the stored order: moving or inserting a row makes existing files load into the
// wrong lists. The number of rows must equal kSetupListCount, since a row left out at the end
// would be a slot with a null member pointer.
const ListSlot kSlots[kSetupListCount] = {
    {&SetupLists::ColorGroupStore, ListKind::kOrderedStrings, nullptr, kAlways},
    {&SetupLists::SortGroups, ListKind::kOrderedStrings, nullptr, kAlways},
    {&SetupLists::MemberGroups, ListKind::kObjects, &IsOneOf<MemberGroup>, kAlways},
    {&SetupLists::AreaDefs, ListKind::kObjects, &IsOneOf<AreaDef>, kAlways},
    {&SetupLists::Users, ListKind::kObjects, &IsOneOf<NumberedString>, kAlways},
    {&SetupLists::AddressMacros, ListKind::kObjects, &IsOneOf<AddressMacro>, kAlways},
    {&SetupLists::Origins, ListKind::kOrderedStrings, nullptr, kAlways},
    {&SetupLists::Taglines, ListKind::kOrderedStrings, nullptr, kAlways},
    {&SetupLists::Kludges, ListKind::kOrderedStrings, nullptr, kAlways},
    {&SetupLists::RobotNames, ListKind::kObjects, &IsOneOf<RobotName, StringPair>, kAlways},
    {&SetupLists::ReservedList, ListKind::kObjects, &AnyObject, kAlways},
    {&SetupLists::Akas, ListKind::kObjects, &IsOneOf<AkaRecord>, kAlways},
    {&SetupLists::KeyMacros, ListKind::kObjects, &IsOneOf<KeyMacro>, kAlways},
    {&SetupLists::EditCompletions, ListKind::kObjects, &IsOneOf<StringPair>, kAlways},
    {&SetupLists::EditMacros, ListKind::kObjects, &IsOneOf<NumberedString>, kAlways},
    {&SetupLists::Templates, ListKind::kObjects, &IsOneOf<StringPair>, kAlways},
    {&SetupLists::TosserGroupNames, ListKind::kOrderedStrings, nullptr, kAlways},
    {&SetupLists::ScreenSavers, ListKind::kSortedStrings, nullptr, kAlways},
    {&SetupLists::NodeLists, ListKind::kSortedStrings, nullptr, kAlways},
    {&SetupLists::GroupMemberLists, ListKind::kObjects, &IsOneOf<GroupMembers>,
     setup_format::kBuildGroupMembers},
    {&SetupLists::XlatCharSets, ListKind::kObjects, &IsOneOf<XlatEntry>,
     setup_format::kBuildXlatCharSets},
};

std::unique_ptr<TCollection> NewList(const ListSlot& slot, int32_t limit, int32_t delta) {
  switch (slot.kind) {
    case ListKind::kOrderedStrings: return NewOrderedStringList(limit, delta);
    case ListKind::kSortedStrings: return NewSortedStringList(limit, delta);
    case ListKind::kObjects: break;
  }
  return std::make_unique<SetupObjectList>(limit, delta, slot.accepts);
}

// Stored 0 items (and anything a damaged file left) are dropped: no list holds a
// missing item.
void DropMissingItems(TCollection& list) {
  // Runs from the end so that a removal does not shift items still to be checked.
  for (int32_t i = list.Count() - 1; i >= 0; --i) {
    if (list.At(i) == nullptr) list.AtDelete(i);
  }
}

// A stored growth step of 0 (or one so large that the capacity would pass the library's
// limit) would freeze the list at its stored size, so that no dialog or import could add
// to it; such a list is taken over by one that grows by 1.
std::unique_ptr<TCollection> Growable(const ListSlot& slot, std::unique_ptr<TCollection> list) {
  int32_t delta = list->Delta();
  // Written as a subtraction so that adding the step to a huge stored limit cannot overflow.
  if (delta > 0 && list->Limit() <= kMaxCollectionSize - delta) return list;
  // A limit already at the maximum leaves no room to grow, so the new list starts at the number of
  // items it really holds.
  int32_t limit = list->Limit() < kMaxCollectionSize ? list->Limit() : list->Count();
  std::unique_ptr<TCollection> fresh = NewList(slot, limit, 1);
  // Inserting by position keeps the stored order and passes by the search and duplicate check of
  // Insert. Until DeleteAll below, both lists point at the same items.
  for (int32_t i = 0; i < list->Count(); ++i) fresh->AtInsert(i, list->At(i));
  auto* sorted_old = dynamic_cast<TSortedCollection*>(list.get());
  auto* sorted_new = dynamic_cast<TSortedCollection*>(fresh.get());
  if (sorted_old != nullptr && sorted_new != nullptr) sorted_new->Duplicates = sorted_old->Duplicates;
  // Empties the old list without freeing its items, which now belong to the new one; otherwise
  // they would be freed twice.
  list->DeleteAll();
  return fresh;
}

// The list owns the item once Insert takes it; a negative result means it was refused and must be
// freed here.
void Append(TCollection& list, TObject* item) {
  if (list.Insert(item) < 0) delete item;
}

// The file names are joined to homeDir as it stands, so it must end with a path separator.
MemberGroup* DefaultGroup(const std::string& homeDir) {
  return new MemberGroup("Default", "Sysop", homeDir + "default.tpl", homeDir + "output", "",
                         "@ver", "no origin", 0);
}

AkaRecord* PlaceholderAka() { return new AkaRecord("", 0, "", "", ""); }

}  // namespace

// Reports every key as not found, with the place after the last item, so Insert appends: entries
// keep their order and equal texts may occur more than once.
bool UnsortedStringCollection::Search(const void* /*key*/, int32_t& index) const {
  index = Count();
  return false;
}

TCollection::Item SetupObjectList::GetItem(TStream& s) {
  TObject* obj = s.Get();
  // A null object passes without an error, as a stored 0 item is legal and DropMissingItems
  // removes it later. An object of the wrong type is freed and puts the stream in error, which
  // ends ReadSetupLists.
  if (obj != nullptr && !accepts_(obj)) {
    delete obj;
    s.Error(stGetError, kStreamInfoInvalidData);
    return nullptr;
  }
  return obj;
}

std::unique_ptr<TCollection> NewOrderedStringList(int32_t limit, int32_t delta) {
  return std::make_unique<UnsortedStringCollection>(limit, delta);
}

std::unique_ptr<TCollection> NewSortedStringList(int32_t limit, int32_t delta) {
  return std::make_unique<TStringCollection>(limit, delta);
}

const std::string& StringAt(const TCollection& list, int32_t index) {
  return StrItem(list.At(index));
}

void AppendString(TCollection& list, std::string_view text) {
  std::string* item = NewStr(text);
  if (list.Insert(item) < 0) DisposeStr(item);
}

const std::vector<std::string>& DefaultKludges() {
  static const std::vector<std::string> kKludges = {
      "TOPT",      "FMPT",          "MSGID",       "REPLY",         "PID",
      "VIA",       "RECD",          "PATH",        "INTL",          "CHRS",
      "FLAGS",     "TID:",          "GIF:",        "CONTENT-TYPE:", "DATE:",
      "IN-REPLY-TO:", "MESSAGE-ID:", "MIME-VERSION:", "ORGANIZATION:", "NEWSGROUPS:",
      "RECEIVED:", "REPLY-TO:",     "RFC",         "RFCID:",        "RFC.",
      "SENDER:",   "SUBJECT:",      "TO:",         "ERRORS-TO:",    "X-",
      "ORIGREF:",  "ORIGID:",       "FORWARDED",   "GEEK"};
  return kKludges;
}

SetupLists FirstRunSetupLists(const std::string& homeDir) {
  SetupLists lists;
  // All lists must exist before the lines below dereference them. The growth step of 1 lets them
  // take more than their first item.
  for (const ListSlot& slot : kSlots) lists.*slot.member = NewList(slot, 1, 1);
  for (const std::string& k : DefaultKludges()) AppendString(*lists.Kludges, k);
  Append(*lists.RobotNames, new RobotName("AreaFix", "", 0));
  Append(*lists.Akas, PlaceholderAka());
  Append(*lists.MemberGroups, DefaultGroup(homeDir));
  return lists;
}

bool ReadSetupLists(std::span<const uint8_t> bytes, int32_t storedBuild, SetupLists& lists) {
  TMemoryStream s(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  StoredBuildScope scope(storedBuild);
  for (const ListSlot& slot : kSlots) {
    // Nothing is taken from the stream here, so the next row starts reading at the right byte.
    if (storedBuild < slot.firstBuild) {
      lists.*slot.member = NewList(slot, 1, 1);
      continue;
    }
    // Limit and step are only placeholders, as Load brings the stored ones.
    std::unique_ptr<TCollection> list = NewList(slot, 0, 0);
    list->Load(s);
    DropMissingItems(*list);
    list = Growable(slot, std::move(list));
    // Tested after the tidying, so even a list cut short is usable. It is kept if it holds items;
    // otherwise its member, like those of all later rows, stays as the caller passed it.
    if (!s.ok()) {
      if (list->Count() > 0) lists.*slot.member = std::move(list);
      return false;
    }
    lists.*slot.member = std::move(list);
  }
  return true;
}

// Every member must be non-null, which CreateMissingSetupLists ensures. All rows are written
// whatever their firstBuild, so the bytes read back correctly only with a build number not below
// the highest one in the table.
bool WriteSetupLists(const SetupLists& lists, std::vector<uint8_t>& bytes) {
  RegisterSetupStreamTypes();
  TMemoryStream s;
  for (const ListSlot& slot : kSlots) (lists.*slot.member)->Store(s);
  bytes = s.Bytes();
  return s.ok();
}

void CreateMissingSetupLists(SetupLists& lists) {
  for (const ListSlot& slot : kSlots) {
    if (!(lists.*slot.member)) lists.*slot.member = NewList(slot, 1, 1);
  }
}

void EnsureSetupListsUsable(SetupLists& lists, const std::string& homeDir) {
  // Comes first because the checks below dereference the lists.
  CreateMissingSetupLists(lists);
  if (lists.NodeLists->Count() == 0) lists.NodeLists = NewSortedStringList();
  if (lists.MemberGroups->Count() == 0) Append(*lists.MemberGroups, DefaultGroup(homeDir));
  // Keeps address 0 present, the one RemoveAka moves areas to.
  if (lists.Akas->Count() == 0) Append(*lists.Akas, PlaceholderAka());
}

}  // namespace velmora
