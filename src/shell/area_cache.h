// The area-state cache velmora.lst in the home directory: the counters of every counted
// area at the end of the last run, so that the start-up scan need not open a Squish or
// JAM base whose index and lastread files are unchanged.
//
//   AreaCache cache = ReadAreaCache(HomeDir + kAreaCacheName);
//   const AreaCacheRecord* r = cache.Find(area.Tag);
//   if (r && AreaCacheTrusted(*r, area)) { area.Total = r->Total; ... }
//   int code = WriteAreaCache(areas, HomeDir + kAreaCacheName);   // at shut-down
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "setup/area_list.h"

namespace velmora {

inline constexpr const char* kAreaCacheName = "velmora.lst";

// The file's layout, little-endian throughout:
//   0   4  signature, signed 32-bit 12345 (39 30 00 00)
//   4   .. records of 13 bytes, no padding, in area list order:
//   +0  4  TagCrc       JamNameCrc of the area tag
//   +4  4  Stamp        MsgBaseStamp of the base when written; 0 = never trusted
//   +8  2  UnreadCount  unsigned
//   +10 2  Total        unsigned
//   +12 1  HasPersonal  1 when the area had personal mail
namespace area_cache_format {
inline constexpr int32_t kSignature = 12345;
inline constexpr size_t kHeaderSize = 4;
inline constexpr size_t kRecordSize = 13;
inline constexpr size_t kTagCrc = 0;
inline constexpr size_t kStamp = 4;
inline constexpr size_t kUnreadCount = 8;
inline constexpr size_t kTotal = 10;
inline constexpr size_t kHasPersonal = 12;
// The largest counter the 16-bit fields hold; a record of a bigger area gets Stamp 0.
inline constexpr int32_t kCounterMax = 0xFFFF;
}  // namespace area_cache_format

struct AreaCacheRecord {
  uint32_t TagCrc = 0;
  uint32_t Stamp = 0;
  uint16_t UnreadCount = 0;
  uint16_t Total = 0;
  uint8_t HasPersonal = 0;
};

// The records of one cache file by TagCrc; the last record of a CRC wins.
class AreaCache {
 public:
  // Reads the file's bytes: a wrong or missing signature gives an empty cache; a cut file
  // gives its whole records.
  void Decode(std::span<const uint8_t> bytes);
  // The record of the tag's CRC, nullptr when none or when two areas of the run share
  // the CRC (tags differing only in case): such a record is trusted for neither.
  const AreaCacheRecord* Find(std::string_view tag) const;
  // Marks the CRCs that more than one area of the list shares.
  void NoteSharedCrcs(const AreaList& areas);
  bool InUse() const { return inUse_; }
  size_t Size() const { return records_.size(); }

 private:
  std::unordered_map<uint32_t, AreaCacheRecord> records_;
  std::unordered_map<uint32_t, int> shared_;
  bool inUse_ = false;
};

// The cache file, read once; a missing or unreadable file gives an empty cache.
AreaCache ReadAreaCache(const std::string& fileName);

// The packed DOS time of a file, 0 when it cannot be read.
uint32_t GetFileStamp(const std::string& fileName);
// Squish: .sqi + .sql times; JAM: .jdx + .jlr; 0 for other types. Wraps at 32 bits.
uint32_t MsgBaseStamp(uint8_t baseType, const std::string& path);
// A record is trusted when it had no personal mail, its stamp is set, the area is not a
// *.MSG area and the base's stamp is unchanged.
bool AreaCacheTrusted(const AreaCacheRecord& record, const AreaItem& area);

// The bytes of the cache for the area list: every area whose tag is not "-" and that was
// counted (Total not 65535).
std::vector<uint8_t> EncodeAreaCache(const AreaList& areas);
// Writes them atomically; 0 or the DOS code.
[[nodiscard]] int WriteAreaCache(const AreaList& areas, const std::string& fileName);

}  // namespace velmora
