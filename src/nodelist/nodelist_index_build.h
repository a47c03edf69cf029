// The sorting half of a nodelist compile: collects one entry per indexed line and turns
// them into the bytes of velmora.ncn (name order) and velmora.nca (address order).
//
//   NodeIndexBuilder b;
//   b.AddFile(nodelist_file, file_no);   // or b.Add(addr, index_name, offset, file_no)
//   std::vector<uint8_t> ncn, nca;
//   b.Build(ncn, nca);
//
// Name order: the names folded by NameSortKey, compared byte by byte (a shorter name
// first when it begins the other); equal names by line offset; of two entries with the
// same folded name and the same offset (from two files) the first added is kept. Since
// only names beginning with A to Z are taken, this is also the order of the letters.
// Address order: zone, net, node, point as unsigned 16-bit numbers; equal addresses in
// name order. The sorts are std::sort on whole entries and on 64-bit address keys.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/fidoaddr.h"
#include "core/fileio.h"

namespace velmora {

class NodeIndexBuilder {
 public:
  // Collects an entry; false (nothing kept) when the name does not begin with a letter
  // A to Z once upper-cased, or when the offset or the file number does not fit its
  // field (kMaxLineOffset, kMaxNodelistFiles).
  bool Add(const FidoAddr& addr, std::string_view index_name, uint32_t line_offset,
           size_t file_no);

  // Collects the entries of every line of an open nodelist file (record size 1) from
  // its current position on; false when a read failed, and then none of the file's
  // entries are kept.
  bool AddFile(FileRecord& file, size_t file_no);

  size_t size() const { return entries_.size(); }

  // The sorted index: 47-byte name records and 4-byte record numbers. The entries are
  // used up.
  void Build(std::vector<uint8_t>& names, std::vector<uint8_t>& addrs);

 private:
  struct Entry {
    uint64_t prefix;     // the first 8 bytes of the folded key, big-endian, zero-padded
    FidoAddr addr;
    uint32_t name_pos;   // in arena_: the name, then its folded key of the same length
    uint32_t offset;
    uint32_t seq;        // order of collection
    uint8_t name_len;
    uint8_t file_no;
  };
  // Drops the entries from position `count` on.
  void Truncate(size_t count);
  std::string_view KeyOf(const Entry& e) const;
  std::string_view NameOf(const Entry& e) const;
  void SortByName();

  std::vector<Entry> entries_;
  std::string arena_;
};

}  // namespace velmora
