// Sorting the collected nodelist entries into the two index files; see
// nodelist_index_build.h.
#include "nodelist/nodelist_index_build.h"

#include <algorithm>
#include <utility>

#include "tv/base/byteorder.h"
#include "core/strutil.h"
#include "nodelist/index_name.h"
#include "nodelist/nodelist_format.h"
#include "nodelist/nodelist_text.h"

namespace velmora {
namespace {

// The first eight bytes of a key as one number that orders like the bytes: zeros stand
// for the missing ones, which is where a shorter key sorts. Keys whose prefixes differ
// are ordered by them alone.
uint64_t KeyPrefix(std::string_view key) {
  uint64_t p = 0;
  for (size_t i = 0; i < 8; ++i) {
    // The key "AB" gives 0x4142000000000000. The cast to an unsigned byte keeps bytes from 80h on
    // from being sign-extended over the earlier ones.
    p = (p << 8) | (i < key.size() ? static_cast<uint8_t>(key[i]) : 0u);
  }
  return p;
}

}  // namespace

bool NodeIndexBuilder::Add(const FidoAddr& addr, std::string_view index_name,
                           uint32_t line_offset, size_t file_no) {
  if (line_offset >= kMaxLineOffset || file_no >= kMaxNodelistFiles) return false;
  // Cut before the key is made, so that name and key cover the same characters. KeyOf depends on
  // both having the same length, because only one length is stored.
  const std::string_view name = index_name.substr(0, kMaxText);
  const std::string key = NameSortKey(name);
  if (key.empty() || key[0] < 'A' || key[0] > 'Z') return false;
  // The entry keeps a position in arena_, not a pointer or view, since the appends below can move
  // the buffer. The position is taken before the name is appended, and seq is the entry's place in
  // the order of collection.
  Entry e{KeyPrefix(key), addr, static_cast<uint32_t>(arena_.size()), line_offset,
          static_cast<uint32_t>(entries_.size()), static_cast<uint8_t>(name.size()),
          static_cast<uint8_t>(file_no)};
  arena_ += name;
  arena_ += key;
  entries_.push_back(e);
  return true;
}

bool NodeIndexBuilder::AddFile(FileRecord& file, size_t file_no) {
  // Entries from here on belong to this file; a failed read cuts back to this point and leaves
  // those of earlier files alone.
  const size_t mark = entries_.size();
  NodelistLineReader lines(file);
  NodelistAddressWalker walk;
  NodelistEntry entry;
  std::string line;
  int64_t offset = 0;
  while (lines.Next(line, offset)) {
    // Take comes first because the walker must see each line to keep the current address right.
    // The offset is compared while still 64 bits wide: cast to 32 bits first, an offset just above
    // 4 GB would wrap to a small one and pass the check in Add.
    if (walk.Take(line, entry) && offset < kMaxLineOffset) {
      (void)Add(entry.Addr, IndexName(entry.SysopField), static_cast<uint32_t>(offset),
                file_no);
    }
  }
  // Asked only after the loop, since the reader can still hand out the piece of a line it had
  // before the read failed. Truncate drops that piece's entry with the others.
  if (!lines.failed()) return true;
  Truncate(mark);
  return false;
}

void NodeIndexBuilder::Truncate(size_t count) {
  if (count >= entries_.size()) return;
  // The name position of the first dropped entry is the end of the text still needed. This holds
  // only while the entries are in collection order, so Truncate must not run after SortByName.
  arena_.resize(entries_[count].name_pos);
  entries_.resize(count);
}

std::string_view NodeIndexBuilder::NameOf(const Entry& e) const {
  return std::string_view(arena_).substr(e.name_pos, e.name_len);
}

std::string_view NodeIndexBuilder::KeyOf(const Entry& e) const {
  return std::string_view(arena_).substr(e.name_pos + e.name_len, e.name_len);
}

void NodeIndexBuilder::SortByName() {
  std::sort(entries_.begin(), entries_.end(), [this](const Entry& a, const Entry& b) {
    // The prefix settles the order without a look into arena_ when the first eight bytes differ.
    // With equal prefixes the full keys decide, so names that part only after the eighth byte
    // still sort correctly.
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    if (const int c = CompareNameKeys(KeyOf(a), KeyOf(b)); c != 0) return c < 0;
    if (a.offset != b.offset) return a.offset < b.offset;
    // seq differs for each entry, so no two compare equal and the result does not depend on
    // std::sort, which is not stable. It also puts the entry added first in front, and that is the
    // one std::unique keeps.
    return a.seq < b.seq;
  });
  // Works on neighbours only, which is enough: the sort puts entries with equal key and offset
  // side by side.
  auto same = [this](const Entry& a, const Entry& b) {
    return a.offset == b.offset && KeyOf(a) == KeyOf(b);
  };
  entries_.erase(std::unique(entries_.begin(), entries_.end(), same), entries_.end());
}

void NodeIndexBuilder::Build(std::vector<uint8_t>& names, std::vector<uint8_t>& addrs) {
  SortByName();
  ByteWriter ncn;
  std::vector<std::pair<uint64_t, uint32_t>> by_addr;
  by_addr.reserve(entries_.size());
  for (size_t i = 0; i < entries_.size(); ++i) {
    const Entry& e = entries_[i];
    WriteNodeNameRecord(ncn, NodeNameRecord{e.offset, e.file_no, e.addr,
                                            std::string(NameOf(e))});
    // The loop index is the record's number in velmora.ncn, so this must follow the sort and the
    // removal of duplicates.
    by_addr.emplace_back(AddrOrderKey(e.addr), static_cast<uint32_t>(i));
  }
  // The records are already in ncn and by_addr, so the collected text and entries give up their
  // memory before the second sort.
  entries_.clear();
  entries_.shrink_to_fit();
  arena_.clear();
  arena_.shrink_to_fit();
  // Pairs compare by address key, then by record number. That second step is what leaves equal
  // addresses in name order.
  std::sort(by_addr.begin(), by_addr.end());
  ByteWriter nca;
  for (const auto& [key, record] : by_addr) nca.U32(record);
  names = ncn.Take();
  addrs = nca.Take();
}

}  // namespace velmora
