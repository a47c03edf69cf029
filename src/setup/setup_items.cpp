// Stored forms of the setup item types and their registration under the fixed numbers.
#include "setup/setup_items.h"

#include <cstdint>

#include "core/textlines.h"
#include "setup/area_list.h"
#include "setup/setup_format.h"
#include "tv/base/stream_types.h"

namespace velmora {
namespace {

// Writes the setup items to a stream and rebuilds them from it. The stored form carries no field
// names, so Store and Load of a type must handle the same fields in the same order and widths.
// RegisterSetupStreamTypes ties each type number to the function that creates the object and has
// to run before such items are read. The build kept here is shared state: StoredBuildScope sets it
// while a setup file is read, and the loaders of KeyMacro and AkaRecord choose the older or newer
// form by it. Their Store functions ignore it and write the newer form.
int32_t g_stored_build = setup_format::kCurrentBuild;

// A number kept in 16 bits: the low half, read back with the upper half 0.
void Write16Of(TStream& s, int32_t v) { s.Write16(static_cast<uint16_t>(v)); }
// A stored -1 comes back as 65535, and 65537 comes back as 1.
int32_t Read16Of(TStream& s) { return static_cast<int32_t>(s.Read16()); }

std::string Cut(std::string_view s, size_t n) { return std::string(s.substr(0, n)); }

}  // namespace

int32_t StoredSetupBuild() { return g_stored_build; }

// outer_ takes the build in force before the body replaces it, so scopes can nest: each destructor
// brings back the value of the scope around it, also on an early return.
StoredBuildScope::StoredBuildScope(int32_t build) : outer_(g_stored_build) {
  g_stored_build = build;
}
StoredBuildScope::~StoredBuildScope() { g_stored_build = outer_; }

// ---- MemberGroup ---------------------------------------------------------------------

MemberGroup::MemberGroup(std::string name, std::string userName, std::string tmpl,
                         std::string outputFile, std::string tagLine, std::string tearLine,
                         std::string origin, int32_t groupId)
    : Name(std::move(name)), UserName(std::move(userName)), Template(std::move(tmpl)),
      OutputFile(std::move(outputFile)), TagLine(std::move(tagLine)),
      TearLine(std::move(tearLine)), Origin(std::move(origin)), GroupId(groupId) {}

void MemberGroup::Store(TStream& s) const {
  for (const std::string* f : {&Name, &UserName, &Template, &OutputFile, &TagLine,
                               &TearLine, &Origin}) {
    s.WriteStr(*f);
  }
  Write16Of(s, GroupId);
}

// The new object is handed over as a bare pointer and belongs to the caller, as with the other
// loaders here.
TObject* MemberGroup::Load(TStream& s) {
  auto* g = new MemberGroup;
  for (std::string* f : {&g->Name, &g->UserName, &g->Template, &g->OutputFile, &g->TagLine,
                         &g->TearLine, &g->Origin}) {
    *f = s.ReadStr();
  }
  g->GroupId = Read16Of(s);
  return g;
}

// ---- NumberedString, AddressMacro, StringPair, RobotName ----------------------------

void NumberedString::Store(TStream& s) const {
  s.WriteStr(Text);
  Write16Of(s, Number);
}

TObject* NumberedString::Load(TStream& s) {
  auto* n = new NumberedString;
  n->Text = s.ReadStr();
  n->Number = Read16Of(s);
  return n;
}

AddressMacro::AddressMacro(std::string shortName, std::string name, std::string address,
                           std::string subject)
    : ShortName(std::move(shortName)), Name(std::move(name)), Address(std::move(address)),
      Subject(std::move(subject)) {}

void AddressMacro::Store(TStream& s) const {
  for (const std::string* f : {&ShortName, &Name, &Address, &Subject}) s.WriteStr(*f);
}

TObject* AddressMacro::Load(TStream& s) {
  auto* m = new AddressMacro;
  for (std::string* f : {&m->ShortName, &m->Name, &m->Address, &m->Subject}) *f = s.ReadStr();
  return m;
}

void StringPair::Store(TStream& s) const {
  s.WriteStr(First);
  s.WriteStr(Second);
}

TObject* StringPair::Load(TStream& s) {
  auto* p = new StringPair;
  p->First = s.ReadStr();
  p->Second = s.ReadStr();
  return p;
}

void RobotName::Store(TStream& s) const {
  s.WriteStr(Name);
  s.WriteStr(Address);
  // Kept only so that a record read and saved again has the same two bytes.
  s.Write16(Reserved);
}

TObject* RobotName::Load(TStream& s) {
  auto* r = new RobotName;
  r->Name = s.ReadStr();
  r->Address = s.ReadStr();
  r->Reserved = s.Read16();
  return r;
}

// ---- LongIntList and KeyMacro --------------------------------------------------------

int32_t LongIntList::Value(int32_t index) const {
  // The slot holds the number itself in place of a pointer, so an item of this list must not be
  // followed as an object.
  return LongCollection::FromItem(At(index));
}

void LongIntList::Append(int32_t value) {
  (void)Insert(LongCollection::ToItem(value));
}

void LongIntList::Store(TStream& s) const {
  // The count goes first because Load needs it to know where the list ends.
  s.WriteI32(Count());
  for (int32_t i = 0; i < Count(); ++i) s.WriteI32(Value(i));
}

void LongIntList::Load(TStream& s) {
  int32_t count = s.ReadI32();
  // Each value takes 4 bytes, which lets the stream judge whether the count is plausible. The test
  // comes before SetLimit so that a damaged count never decides how much room is asked for; the
  // list then stays as it was.
  if (!s.CheckCount(count, 4) || count > kMaxCollectionSize) {
    s.Corrupt();
    return;
  }
  // Values are added to those already present; Build starts from an empty list, where Count() is
  // 0.
  SetLimit(Count() + count);
  for (int32_t i = 0; i < count && s.ok(); ++i) {
    int32_t v = s.ReadI32();
    // The second test keeps the result of a failed read out of the list: if the third of five
    // reads fails, two values are added and the loop ends.
    if (s.ok()) Append(v);
  }
}

// Registration needs a plain function that creates the object, while Load fills an existing list.
// The list is returned even when Load marked the stream corrupt, so the caller learns of the
// failure from the stream.
TObject* LongIntList::Build(TStream& s) {
  auto* list = new LongIntList(0, 1);
  list->Load(s);
  return list;
}

KeyMacro::KeyMacro(std::string name, int32_t key, int32_t flags,
                   std::unique_ptr<LongIntList> keys)
    : Name(std::move(name)), Key(key), Flags(flags), Keys(std::move(keys)) {}

void KeyMacro::Store(TStream& s) const {
  s.WriteStr(Name);
  Write16Of(s, Key);
  Write16Of(s, Flags);
  s.Put(Keys.get());
}

TObject* KeyMacro::Load(TStream& s) {
  auto* m = new KeyMacro;
  m->Name = s.ReadStr();
  m->Key = Read16Of(s);
  // Older builds stored the flags in one byte. Reading two there would swallow the first byte of
  // the key list and shift all that follows. Flags from such a file are at most 0xFF, so
  // kMacroAfterEdit (0x100) cannot be among them.
  m->Flags = StoredSetupBuild() < setup_format::kBuildKeyFlagsWord ? s.Read8() : Read16Of(s);
  // The macro becomes the owner of the list; a null result leaves Keys empty.
  m->Keys.reset(s.Get<LongIntList>());
  return m;
}

// ---- AkaRecord, GroupMembers, XlatEntry ----------------------------------------------

AkaRecord::AkaRecord(std::string address, int /*index*/, std::string areaListFile,
                     std::string areafixPassword, std::string routeMask)
    : Address(std::move(address)), AreaListFile(std::move(areaListFile)),
      AreafixPassword(std::move(areafixPassword)), RouteMask(std::move(routeMask)) {}

void AkaRecord::Store(TStream& s) const {
  s.WriteStr(Address);
  s.WriteStr(AreaListFile);
  s.WriteStr(AreafixPassword);
  s.Write16(Reserved);
  s.WriteStr(RouteMask);
}

TObject* AkaRecord::Load(TStream& s) {
  auto* a = new AkaRecord;
  a->Address = s.ReadStr();
  a->AreaListFile = s.ReadStr();
  a->AreafixPassword = s.ReadStr();
  a->Reserved = s.Read16();
  // In older files the record ends after Reserved, so a read here would take bytes of the next
  // item. RouteMask then stays empty.
  if (StoredSetupBuild() >= setup_format::kBuildRouteMask) a->RouteMask = s.ReadStr();
  return a;
}

// The list is created at once, so that a group is usable before anything is loaded into it.
GroupMembers::GroupMembers(int32_t groupId)
    : GroupId(groupId), Members(std::make_unique<TStringCollection>(10, 10)) {}

void GroupMembers::Store(TStream& s) const {
  s.WriteI32(GroupId);
  s.Put(Members.get());
}

TObject* GroupMembers::Load(TStream& s) {
  // The group number takes 32 bits here, unlike the 16 bits of MemberGroup, so the two reads are
  // not interchangeable.
  auto* g = new GroupMembers(s.ReadI32());
  // A missing list (type 0) reads as an empty one, so Members is never missing.
  if (TStringCollection* members = s.Get<TStringCollection>()) g->Members.reset(members);
  return g;
}

XlatEntry::XlatEntry(std::string_view file, std::string_view from, std::string_view to)
    : File(Cut(file, kFileLen)), From(Cut(from, kCharsetLen)), To(Cut(to, kCharsetLen)) {}

// The fields are public and can be given longer texts after construction, so the widths are
// applied again on the way out.
void XlatEntry::Store(TStream& s) const {
  s.WriteStr(Cut(File, kFileLen));
  s.WriteStr(Cut(From, kCharsetLen));
  s.WriteStr(Cut(To, kCharsetLen));
}

TObject* XlatEntry::Load(TStream& s) {
  // A stored length above the field's width (never written by us) is cut to the width.
  std::string file = s.ReadStr();
  // Separate statements fix the order of the reads. Written as constructor arguments they could
  // run in any order and swap the texts.
  std::string from = s.ReadStr();
  std::string to = s.ReadStr();
  return new XlatEntry(file, from, to);
}

// ---- Registration --------------------------------------------------------------------

void RegisterSetupStreamTypes() {
  // The member list of a GroupMembers item is one of the UI library's types, so those have to be
  // known as well.
  RegisterTvBaseTypes();
  struct Entry {
    uint32_t type;
    const char* name;
    StreamLoadFn load;
  };
  // A new item type needs its line here besides its Store and Load. The number is part of the file
  // format and must stay the same once files hold it.
  static const Entry kTypes[] = {
      {kStreamMemberGroup, "MemberGroup", &MemberGroup::Load},
      {kStreamAreaDef, "AreaDef", &AreaDef::Load},
      {kStreamNumberedString, "NumberedString", &NumberedString::Load},
      {kStreamAddressMacro, "AddressMacro", &AddressMacro::Load},
      {kStreamRobotName, "RobotName", &RobotName::Load},
      {kStreamKeyMacro, "KeyMacro", &KeyMacro::Load},
      {kStreamStringPair, "StringPair", &StringPair::Load},
      {kStreamLongIntList, "LongIntList", &LongIntList::Build},
      {kStreamAkaRecord, "AkaRecord", &AkaRecord::Load},
      {kStreamGroupMembers, "GroupMembers", &GroupMembers::Load},
      {kStreamXlatEntry, "XlatEntry", &XlatEntry::Load},
  };
  for (const Entry& e : kTypes) (void)RegisterType(e.type, e.name, e.load);
}

}  // namespace velmora
