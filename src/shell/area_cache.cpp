// Reading and writing velmora.lst (layout in area_cache.h).
#include "shell/area_cache.h"

#include <ctime>


#include "core/crc32.h"
#include "core/fileio.h"
#include "platform/clock.h"
#include "tv/base/byteorder.h"

namespace velmora {

namespace fmt = area_cache_format;

namespace {

// The longest cache file read: far above any real area list (13 bytes per area).
constexpr int64_t kMaxCacheBytes = 64 * 1024 * 1024;

std::string_view StampSuffix(uint8_t baseType, int which) {
  if (baseType == kBaseSquish) return which == 0 ? ".sqi" : ".sql";
  return which == 0 ? ".jdx" : ".jlr";
}

// Packed DOS times count in 2-second steps: a base file changed in the step the record
// is written in could change again within that step without its stamp moving, and the
// next start would trust counters that are out of date. Such a record gets Stamp 0.
bool ChangedThisStep(uint8_t baseType, const std::string& path) {
  const uint32_t now = DosFileTime(std::time(nullptr));
  for (int which = 0; which < 2; ++which)
    if (GetFileStamp(path + std::string(StampSuffix(baseType, which))) >= now) return true;
  return false;
}

}  // namespace

void AreaCache::Decode(std::span<const uint8_t> bytes) {
  records_.clear();
  inUse_ = false;
  if (bytes.size() < fmt::kHeaderSize ||
      static_cast<int32_t>(LoadLE32(bytes.data())) != fmt::kSignature)
    return;
  inUse_ = true;
  for (size_t at = fmt::kHeaderSize; at + fmt::kRecordSize <= bytes.size();
       at += fmt::kRecordSize) {
    const uint8_t* p = bytes.data() + at;
    AreaCacheRecord r;
    r.TagCrc = LoadLE32(p + fmt::kTagCrc);
    r.Stamp = LoadLE32(p + fmt::kStamp);
    r.UnreadCount = LoadLE16(p + fmt::kUnreadCount);
    r.Total = LoadLE16(p + fmt::kTotal);
    r.HasPersonal = p[fmt::kHasPersonal];
    records_[r.TagCrc] = r;
  }
}

const AreaCacheRecord* AreaCache::Find(std::string_view tag) const {
  const uint32_t crc = JamNameCrc(tag);
  if (auto s = shared_.find(crc); s != shared_.end() && s->second > 1) return nullptr;
  auto it = records_.find(crc);
  return it == records_.end() ? nullptr : &it->second;
}

void AreaCache::NoteSharedCrcs(const AreaList& areas) {
  shared_.clear();
  for (const AreaItem* area : areas) ++shared_[JamNameCrc(area->Tag)];
}

AreaCache ReadAreaCache(const std::string& fileName) {
  AreaCache cache;
  const int64_t size = GetFileSize(fileName);
  if (size < static_cast<int64_t>(fmt::kHeaderSize) || size > kMaxCacheBytes) return cache;
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  if (ReadFileBlock(fileName, bytes.data(), bytes.size()) != 0) return cache;
  cache.Decode(bytes);
  return cache;
}

uint32_t GetFileStamp(const std::string& fileName) {
  uint32_t packed = 0;
  if (!FileExists(fileName) || !GetPackedFileTime(fileName, &packed)) return 0;
  return packed;
}

uint32_t MsgBaseStamp(uint8_t baseType, const std::string& path) {
  if (baseType != kBaseSquish && baseType != kBaseJam) return 0;
  uint32_t sum = 0;
  for (int which = 0; which < 2; ++which)
    sum += GetFileStamp(path + std::string(StampSuffix(baseType, which)));
  return sum;
}

bool AreaCacheTrusted(const AreaCacheRecord& record, const AreaItem& area) {
  return record.HasPersonal == 0 && record.Stamp != 0 && area.BaseType != kBaseMsgDir &&
         MsgBaseStamp(area.BaseType, area.Path) == record.Stamp;
}

std::vector<uint8_t> EncodeAreaCache(const AreaList& areas) {
  std::vector<uint8_t> out(fmt::kHeaderSize);
  StoreLE32(out.data(), static_cast<uint32_t>(fmt::kSignature));
  for (const AreaItem* area : areas) {
    if (area->Tag == "-" || area->Total == kNotCounted) continue;
    // A counter the 16-bit field cannot hold is kept out of reach of the next start.
    const bool fits = area->Total >= 0 && area->Total <= fmt::kCounterMax &&
                      area->UnreadCount >= 0 && area->UnreadCount <= fmt::kCounterMax;
    uint32_t stamp = fits ? MsgBaseStamp(area->BaseType, area->Path) : 0;
    if (stamp != 0 && ChangedThisStep(area->BaseType, area->Path)) stamp = 0;
    uint8_t rec[fmt::kRecordSize];
    StoreLE32(rec + fmt::kTagCrc, JamNameCrc(area->Tag));
    StoreLE32(rec + fmt::kStamp, stamp);
    StoreLE16(rec + fmt::kUnreadCount, static_cast<uint16_t>(area->UnreadCount));
    StoreLE16(rec + fmt::kTotal, static_cast<uint16_t>(area->Total));
    rec[fmt::kHasPersonal] = area->PersonalMsgs && area->PersonalMsgs->Count() > 0 ? 1 : 0;
    out.insert(out.end(), rec, rec + fmt::kRecordSize);
  }
  return out;
}

int WriteAreaCache(const AreaList& areas, const std::string& fileName) {
  const std::vector<uint8_t> bytes = EncodeAreaCache(areas);
  return WriteFileAtomically(
      fileName, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace velmora
