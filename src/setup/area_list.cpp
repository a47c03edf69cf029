// Area definitions, their stored form, the run-time area items and the area list.
//
// Stored form of an AreaDef (after its type number 151):
//   Tag, Path, Description   counted strings
//   BaseType                 1 byte
//   Group                    1 byte (a character)
//   MemberGroupId            2 bytes, the low 16 bits (read back with the upper half 0)
//   Kind, AkaIndex, OwnDef   1 byte each
//   UudecodeMark             2 bytes, the low 16 bits
#include "setup/area_list.h"

#include <algorithm>

namespace velmora {

AreaDef::AreaDef(std::string tag, std::string path, std::string description, uint8_t baseType,
                 char group, int32_t memberGroupId, uint8_t ownDef, uint8_t kind,
                 uint8_t akaIndex, int32_t uudecodeMark)
    : Tag(std::move(tag)), Path(std::move(path)), Description(std::move(description)),
      BaseType(baseType), Group(group), MemberGroupId(memberGroupId), AkaIndex(akaIndex),
      OwnDef(ownDef), Kind(kind), UudecodeMark(uudecodeMark) {}

void AreaDef::Store(TStream& s) const {
  s.WriteStr(Tag);
  s.WriteStr(Path);
  s.WriteStr(Description);
  s.Write8(BaseType);
  s.Write8(static_cast<uint8_t>(Group));
  s.Write16(static_cast<uint16_t>(MemberGroupId));
  s.Write8(Kind);
  s.Write8(AkaIndex);
  s.Write8(OwnDef);
  s.Write16(static_cast<uint16_t>(UudecodeMark));
}

TObject* AreaDef::Load(TStream& s) {
  auto* d = new AreaDef;
  d->Tag = s.ReadStr();
  d->Path = s.ReadStr();
  d->Description = s.ReadStr();
  d->BaseType = s.Read8();
  d->Group = static_cast<char>(s.Read8());
  d->MemberGroupId = s.Read16();
  d->Kind = s.Read8();
  d->AkaIndex = s.Read8();
  d->OwnDef = s.Read8();
  d->UudecodeMark = s.Read16();
  return d;
}

std::unique_ptr<AreaItem> AreaItemFromDef(const AreaDef& def) {
  auto item = std::make_unique<AreaItem>();
  item->Tag = def.Tag;
  item->Path = def.Path;
  item->Description = def.Description;
  item->BaseType = def.BaseType;
  item->Group = def.Group;
  item->OwnDef = def.OwnDef;
  item->MemberGroupId = def.MemberGroupId;
  item->Kind = def.Kind;
  item->AkaIndex = def.AkaIndex;
  item->UudecodeMark = def.UudecodeMark;
  return item;
}

std::unique_ptr<AreaDef> AreaDefFromItem(const AreaItem& item) {
  return std::make_unique<AreaDef>(item.Tag, item.Path, item.Description, item.BaseType,
                                   item.Group, item.MemberGroupId, item.OwnDef, item.Kind,
                                   item.AkaIndex, item.UudecodeMark);
}

bool RefillAreaDefs(const AreaList& areas, TCollection& areaDefs) {
  std::vector<std::unique_ptr<TObject>> fresh;
  for (const AreaItem* item : areas)
    if (item->Tag != "-" && item->Group != kGroupNotKept) fresh.push_back(AreaDefFromItem(*item));
  std::vector<TCollection::Item> old;
  for (int32_t i = 0; i < areaDefs.Count(); ++i) old.push_back(areaDefs.At(i));
  areaDefs.DeleteAll();
  for (auto& def : fresh) {
    if (areaDefs.Insert(def.get()) < 0) {
      // The collection cannot take the new list: it gets the old one back, whole.
      areaDefs.FreeAll();
      for (TCollection::Item item : old) (void)areaDefs.Insert(item);
      return false;
    }
    (void)def.release();
  }
  for (TCollection::Item item : old) areaDefs.FreeItem(item);
  return true;
}

int AreaList::IndexOf(const AreaItem* item) const {
  auto it = std::find(order_.begin(), order_.end(), item);
  return it == order_.end() ? -1 : static_cast<int>(it - order_.begin());
}

AreaItem& AreaList::Append(std::unique_ptr<AreaItem> item) {
  AreaItem* raw = item.get();
  owned_.push_back(std::move(item));
  order_.push_back(raw);
  return *raw;
}

void AreaList::Remove(const AreaItem* item) {
  auto it = std::find(order_.begin(), order_.end(), item);
  if (it != order_.end()) order_.erase(it);
}

void AreaList::FreeAll() {
  order_.clear();
  owned_.clear();
}

}  // namespace velmora
