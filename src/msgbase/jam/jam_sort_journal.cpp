// The sort journal of a JAM base, field by field (layout in jam_sort_journal.h).
#include "msgbase/jam/jam_sort_journal.h"

#include <algorithm>
#include <string_view>

#include "tv/base/byteorder.h"
#include "core/crc32.h"
#include "msgbase/jam/jam_format.h"

namespace velmora {

namespace {

constexpr std::string_view kSignature{"VJSJ", 4};
constexpr size_t kOldRecords = 4;
constexpr size_t kSortedRecords = 8;
constexpr size_t kHeaderCount = 12;
constexpr size_t kBaseHeader = 16;

uint32_t JournalCrc(std::span<const uint8_t> bytes) {
  return ~UpdateCrc32(kCrc32Start, bytes.data(), bytes.size());
}

// The sizes are compared first because std::equal takes its length from `a` alone and would read
// past a shorter `b`.
bool SameRecords(std::span<const uint8_t> a, std::span<const uint8_t> b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

}  // namespace

std::vector<uint8_t> EncodeJamSortJournal(const JamSortJournal& j) {
  ByteWriter w;
  w.Bytes(kSignature);
  // Counts whole records only, matching the cut made when the index is written below; otherwise
  // the size check in ParseJamSortJournal would refuse the journal.
  w.U32(static_cast<uint32_t>(j.old_index.size() / kJamIndexRecordSize));
  w.U32(j.sorted_records);
  w.U32(static_cast<uint32_t>(j.headers.size()));
  std::vector<uint8_t> base = j.base_header;
  // Forced to the fixed size so that the index starts at the offset the parser expects.
  base.resize(kJamBaseHeaderSize, 0);
  w.Bytes(std::span<const uint8_t>(base));
  w.Bytes(std::span(j.old_index).first(j.old_index.size() - j.old_index.size() % kJamIndexRecordSize));
  for (const auto& [offset, fixed] : j.headers) {
    std::vector<uint8_t> h = fixed;
    h.resize(kJamMsgHeaderSize, 0);
    w.U32(offset);
    w.Bytes(std::span<const uint8_t>(h));
  }
  std::vector<uint8_t> out = w.bytes();
  // Taken before the four CRC bytes are added, so it covers everything but itself.
  const uint32_t crc = JournalCrc(out);
  out.resize(out.size() + 4);
  StoreLE32(&out[out.size() - 4], crc);
  return out;
}

bool ParseJamSortJournal(std::span<const uint8_t> bytes, JamSortJournal* out) {
  // Makes the loads at fixed offsets below stay inside the buffer.
  if (bytes.size() < kJamJournalFixedSize + 4) return false;
  if (!std::equal(kSignature.begin(), kSignature.end(), bytes.begin())) return false;
  const uint64_t n = LoadLE32(&bytes[kOldRecords]);
  const uint64_t m = LoadLE32(&bytes[kHeaderCount]);
  // Computed in 64 bits, so that large counts cannot wrap to a matching size. With n = 3 and m =
  // 2: 1040 + 24 + 160 + 4 = 1228 bytes.
  const uint64_t size = kJamJournalFixedSize + n * kJamIndexRecordSize +
                        m * kJamJournalHeaderEntry + 4;
  if (size != bytes.size()) return false;
  const size_t body = bytes.size() - 4;
  if (JournalCrc(bytes.first(body)) != LoadLE32(&bytes[body])) return false;
  // `out` is first touched here, after every check, so a refused journal leaves it as it was.
  out->sorted_records = LoadLE32(&bytes[kSortedRecords]);
  out->base_header.assign(bytes.begin() + kBaseHeader, bytes.begin() + kJamJournalFixedSize);
  size_t at = kJamJournalFixedSize;
  const size_t index_bytes = static_cast<size_t>(n) * kJamIndexRecordSize;
  out->old_index.assign(bytes.begin() + at, bytes.begin() + at + index_bytes);
  at += index_bytes;
  out->headers.clear();
  for (uint64_t i = 0; i < m; ++i, at += kJamJournalHeaderEntry) {
    const auto first = bytes.begin() + at + 4;
    out->headers.emplace_back(LoadLE32(&bytes[at]),
                              std::vector<uint8_t>(first, first + kJamMsgHeaderSize));
  }
  return true;
}

std::vector<uint8_t> JamIndexToRestore(const JamSortJournal& j, std::span<const uint8_t> now) {
  const size_t old_len = j.old_index.size();
  // Capped at the old length, which keeps the subspan below in range.
  const size_t sorted_len = std::min<size_t>(size_t{j.sorted_records} * kJamIndexRecordSize, old_len);
  // A partial record at the end of the file is left out.
  const size_t whole = now.size() - now.size() % kJamIndexRecordSize;
  // Not yet cut: the old records after the sorted length are still where they were.
  const std::span<const uint8_t> old_rest = std::span(j.old_index).subspan(sorted_len);
  // The length test guards the subspan. With 5 old records and 3 sorted, bytes 24 to 39 are
  // compared: if they match, appended records start at 40, otherwise at 24.
  const bool uncut = whole >= old_len && SameRecords(now.subspan(sorted_len, old_len - sorted_len), old_rest);
  const size_t tail_from = uncut ? old_len : sorted_len;
  std::vector<uint8_t> out = j.old_index;
  // In that example, a file cut to 24 bytes and then given one record holds 32; its last 8 follow
  // the 40 old bytes, making 48.
  if (whole > tail_from) out.insert(out.end(), now.begin() + tail_from, now.begin() + whole);
  return out;
}

}  // namespace velmora
