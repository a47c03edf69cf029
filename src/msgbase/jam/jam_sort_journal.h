// The sort journal of a JAM base (base.TMP): what a sort is about to overwrite, written
// and synced before the sort changes a byte, so that a sort cut short by a crash is
// rolled back by the next update of the base (the next outermost Lock, or Open).
//
// Our own file; little-endian, one record:
//   off   size   field
//     0      4   Signature       "VJSJ"
//     4      4   OldRecords      n: whole index records before the sort
//     8      4   SortedRecords   records of the sorted index
//    12      4   HeaderCount     m: fixed headers the sort rewrites
//    16   1024   BaseHeader      the base header as stored before the sort
//  1040     8n   OldIndex        the index records as stored before the sort
//     .    80m   Headers         per header: offset in .jhr (4), its 76-byte fixed part
//     .      4   Crc             CRC-32 (start FFFFFFFFh, final inversion) of all before
// A file shorter or longer than its counts say, or with a wrong signature or CRC, was
// cut while being written: the sort had not begun, so it is simply removed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace velmora {

inline constexpr size_t kJamJournalFixedSize = 16 + 1024;
inline constexpr size_t kJamJournalHeaderEntry = 4 + 76;

struct JamSortJournal {
  std::vector<uint8_t> base_header;  // 1024 bytes
  std::vector<uint8_t> old_index;    // whole 8-byte records
  uint32_t sorted_records = 0;
  std::vector<std::pair<uint32_t, std::vector<uint8_t>>> headers;  // offset, 76 bytes
};

std::vector<uint8_t> EncodeJamSortJournal(const JamSortJournal& j);
// False for a journal that is not whole (see above).
[[nodiscard]] bool ParseJamSortJournal(std::span<const uint8_t> bytes, JamSortJournal* out);

// The index records to put back when rolling a sort back: the old index, then the
// records that another program appended after the sort was cut short. `now` is the
// index file as it stands. The sorted index is never longer than the old one; a
// record that another program appended lies after the end of whichever of the two the
// file had when it appended: after the old end unless the sort had already cut the
// file to the sorted length.
std::vector<uint8_t> JamIndexToRestore(const JamSortJournal& j, std::span<const uint8_t> now);

}  // namespace velmora
