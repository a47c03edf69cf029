// The nodelist engine's lookups: opening the index, the binary search by name and by
// address, loading a record and reading a node's nodelist line. See nodelist.h.
#include <array>
#include <cstdint>
#include <optional>
#include <utility>

#include "nodelist/index_name.h"
#include "nodelist/nodelist.h"
#include "nodelist/nodelist_format.h"
#include "nodelist/nodelist_text.h"

namespace velmora {
namespace {

// The bytes of a nodelist line that the details are taken from.
constexpr size_t kNodeLineReadMax = 129;

bool EndsNodeLine(char c) { return c == '\r' || c == '\n' || c == '\x1a'; }

int Sign(int64_t v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

}  // namespace

bool Nodelist::Open() {
  Current = 0;
  if (!index_valid_ || is_open_) return false;
  const bool opened =
      names_.AssignChecked(node_path_ + std::string(kNodeNamesName)) &&
      names_.RetryReset(OpenMode::kReadOnly) &&
      addrs_.AssignChecked(node_path_ + std::string(kNodeAddrsName)) &&
      addrs_.RetryReset(OpenMode::kReadOnly);
  // A failed open turns into size -1, which the check below rejects, so both failures share one
  // way out that closes the files.
  const int64_t names = opened ? names_.Size() : -1;
  const int64_t addrs = opened ? addrs_.Size() : -1;
  const int64_t records = names / static_cast<int64_t>(kNodeNameRecordSize);
  // The sizes are tested again on the opened files, as they may have changed since the check at
  // construction. 94 and 8 bytes give two records; 94 and 4 bytes are refused.
  if (names < 0 || names % static_cast<int64_t>(kNodeNameRecordSize) != 0 ||
      records > INT32_MAX || addrs != records * static_cast<int64_t>(kNodeAddrRecordSize)) {
    names_.Close();
    addrs_.Close();
    return false;
  }
  record_count_ = static_cast<int32_t>(records);
  // Set before ReadRecord, because RecordAt refuses to read while the index is not open. An empty
  // index opens too: the read then finds no record and its result is ignored.
  is_open_ = true;
  (void)ReadRecord();
  return true;
}

void Nodelist::Close() {
  names_.Close();
  addrs_.Close();
  is_open_ = false;
}

bool Nodelist::ReadAt(FileRecord& file, int64_t offset, void* dest, size_t count) {
  size_t got = 0;
  // A short read counts as a failure, so callers never decode a partly filled buffer.
  return file.SeekChecked(offset) && file.RetryBlockRead(dest, count, &got) && got == count;
}

void Nodelist::ClearDetails() {
  Keyword.clear();
  System.clear();
  Location.clear();
  Phone.clear();
  Speed.clear();
  Flags.clear();
}

void Nodelist::ClearRecord() {
  Addr = FidoAddr{};
  LineRef = 0;
  SysopName.clear();
  ClearDetails();
  has_record_ = false;
}

// The old record is cleared first. After a failure the fields are therefore empty and has_record_
// is false, instead of showing the previous node under the new Current.
bool Nodelist::ReadRecord() {
  ClearRecord();
  std::optional<NodeRow> row = RecordAt(Current);
  if (!row) return false;
  Addr = row->Addr;
  LineRef = row->LineRef;
  SysopName = std::move(row->SysopName);
  has_record_ = true;
  return true;
}

// `index` is a position in the current Order. In name order it is the record number itself; in
// address order velmora.nca translates it first, which costs a second read.
std::optional<NodeRow> Nodelist::RecordAt(int32_t index) {
  if (!is_open_ || index < 0 || index >= record_count_) return std::nullopt;
  uint32_t record = static_cast<uint32_t>(index);
  if (Order == kNodeOrderAddress) {
    std::array<uint8_t, kNodeAddrRecordSize> number;
    if (!ReadAt(addrs_, int64_t{index} * static_cast<int64_t>(kNodeAddrRecordSize),
                number.data(), number.size())) {
      return std::nullopt;
    }
    record = LoadLE32(number.data());
    // A number from a damaged velmora.nca could point past the last name record.
    if (record >= static_cast<uint32_t>(record_count_)) return std::nullopt;
  }
  std::array<uint8_t, kNodeNameRecordSize> bytes;
  if (!ReadAt(names_, int64_t{record} * static_cast<int64_t>(kNodeNameRecordSize),
              bytes.data(), bytes.size())) {
    return std::nullopt;
  }
  const std::optional<NodeNameRecord> r = ReadNodeNameRecord(bytes);
  if (!r) return std::nullopt;
  return NodeRow{r->Addr, r->LineRef(), r->SysopName};
}

// The key against the current record: negative when the key comes first.
int Nodelist::CompareKey() const {
  if (Order == kNodeOrderAddress) {
    const uint64_t key = AddrOrderKey(addr_key_);
    const uint64_t rec = AddrOrderKey(Addr);
    return key < rec ? -1 : (key > rec ? 1 : 0);
  }
  // The record's name is folded with the same function the builder sorted by. A different folding
  // here would send the binary search the wrong way.
  return Sign(CompareNameKeys(name_key_, NameSortKey(SysopName)));
}

// Makes record `pos` current; true when its name is `name` exactly, case included.
bool Nodelist::NeighbourHasSameName(int32_t pos, const std::string& name) {
  // Moves Current and overwrites the record fields, so the caller must save what it needs and read
  // its own record again afterwards.
  Current = pos;
  return ReadRecord() && SysopName == name;
}

bool Nodelist::Search(bool unique) {
  Found = false;
  if (!is_open_ || record_count_ == 0) return false;
  int64_t lo = 0;
  // 64-bit bounds keep lo + hi from overflowing with up to INT32_MAX records, and let hi become -1
  // when the key comes before record 0.
  int64_t hi = record_count_ - 1;
  while (lo <= hi) {
    const auto mid = static_cast<int32_t>((lo + hi) / 2);
    Current = mid;
    if (!ReadRecord()) return false;
    const int c = CompareKey();
    if (c < 0) {
      hi = mid - 1;
    } else if (c > 0) {
      lo = mid + 1;
    } else {
      if (unique) {
        // A copy, since NeighbourHasSameName replaces SysopName.
        const std::string name = SysopName;
        // Equal names lie next to each other in name order, so two neighbours are enough to show
        // that a name is not unique. The search then ends with Found false and the neighbour as
        // the current record.
        if (mid > 0 && NeighbourHasSameName(mid - 1, name)) return false;
        if (mid < record_count_ - 1 && NeighbourHasSameName(mid + 1, name)) return false;
      }
      // The neighbour checks may have moved Current, so the match is made current and read again.
      Current = mid;
      if (!ReadRecord()) return false;
      Found = true;
      return true;
    }
  }
  // After a miss lo is the first record that sorts after the key, and it becomes current. For a
  // key beyond all of five records the probes are 2, 3 and 4 and lo ends at 5; record 4, the last,
  // then stays current.
  if (lo < record_count_) {
    Current = static_cast<int32_t>(lo);
    (void)ReadRecord();
  }
  return false;
}

bool Nodelist::FindByName(std::string_view name, bool unique) {
  // Order picks both the file RecordAt goes through and the key CompareKey uses, so it is set
  // before Search. It stays in force for later reads.
  Order = kNodeOrderName;
  // The index holds names cut to kNodeNameMax, so the key is cut the same way.
  name_key_ = NameSortKey(std::string_view(LastWordFirst(name)).substr(0, kNodeNameMax));
  return Search(unique);
}

bool Nodelist::FindByAddress(const FidoAddr& a) {
  Order = kNodeOrderAddress;
  addr_key_ = a;
  // Several records can share an address; the search stops at whichever it meets first, not
  // necessarily the first of them.
  return Search(false);
}

bool Nodelist::ReadNodeLine() {
  ClearDetails();
  // LineRef 0x02012345 means the file at position 2 and byte 74565 (0x012345). The position counts
  // in nodelist_files_, so that list must keep the order it had in the compile.
  const size_t file_no = LineRef >> 24;
  const uint32_t offset = LineRef & (kMaxLineOffset - 1);
  FileRecord file;
  std::array<char, kNodeLineReadMax> bytes;
  size_t got = 0;
  // Unlike ReadAt, this accepts a short read, because the last line of a file may have fewer than
  // kNodeLineReadMax bytes after its start. Only a read of nothing fails.
  if (!has_record_ || file_no >= nodelist_files_.size() ||
      !file.AssignChecked(node_path_ + nodelist_files_[file_no]) ||
      !file.RetryReset(OpenMode::kReadOnly) || !file.SeekChecked(offset) ||
      !file.RetryBlockRead(bytes.data(), bytes.size(), &got) || got == 0) {
    SysopName.clear();
    return false;
  }
  size_t len = 0;
  while (len < got && !EndsNodeLine(bytes[len])) ++len;
  const NodeLineFields f = SplitNodeLine(std::string_view(bytes.data(), len));
  Keyword = f.Keyword;
  System = f.System;
  Location = f.Location;
  // Replaces the index form of the name with the one written in the line. Code that compares with
  // the index needs ReadRecord first to bring the index form back.
  SysopName = f.SysopName;
  Phone = f.Phone;
  Speed = f.Speed;
  Flags = f.Flags;
  return true;
}

}  // namespace velmora
