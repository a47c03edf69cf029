// The three index files of the compiled nodelist, all in the nodelist directory, read
// and written field by field. All numbers are little-endian.
//
// velmora.ncl  text, one line per compiled nodelist file, lines ended by CR LF:
//              the file name as found (no directory), one blank, the file's DOS packed
//              date and time as a signed decimal number ("NODELIST.122 1151467520").
//              Written last by a compile: its presence marks the other two as complete.
// velmora.ncn  one 47-byte name record per indexed nodelist line, in name order
// velmora.nca  one 4-byte record number (from 0) of velmora.ncn per record, in address
//              order (zone, net, node, point, each unsigned 16 bits)
//
// Name record (velmora.ncn, 47 bytes)
//   off  size  field
//     0     3  LineOffset  byte offset of the line's first character in its nodelist file
//     3     1  FileNo      the file's position (from 0) among the lines of velmora.ncl
//     4     2  Zone
//     6     2  Net
//     8     2  Node
//    10     2  Point
//    12     1  name length (0 to 34)
//    13    34  SysopName   the sysop name in index form, cut to 34; zeros after the name
//
// Bytes 0-3 read as one 32-bit number are the record's line reference (`LineRef`):
// LineOffset in the low 24 bits, FileNo in the high 8.
//
// Address record (velmora.nca, 4 bytes)
//     0     4  record number of velmora.ncn
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "tv/base/byteorder.h"
#include "core/fidoaddr.h"

namespace velmora {

inline constexpr std::string_view kNodeFilesName = "velmora.ncl";
inline constexpr std::string_view kNodeNamesName = "velmora.ncn";
inline constexpr std::string_view kNodeAddrsName = "velmora.nca";

// Name record.
inline constexpr size_t kNodeNameRecordSize = 47;
inline constexpr size_t kNnLineRef = 0;      // LineOffset (24 bits) and FileNo (8 bits)
inline constexpr size_t kNnFileNo = 3;
inline constexpr size_t kNnAddr = 4;         // Zone, Net, Node, Point
inline constexpr size_t kNnNameLength = 12;
inline constexpr size_t kNnName = 13;
inline constexpr size_t kNodeNameMax = 34;

// Address record.
inline constexpr size_t kNodeAddrRecordSize = 4;

// What the 24-bit offset and the 8-bit file number can carry. A line that starts at or
// beyond kMaxLineOffset, or a file at a position from kMaxNodelistFiles on, is left out
// of the index rather than stored with a wrapped value.
inline constexpr uint32_t kMaxLineOffset = 1u << 24;
inline constexpr size_t kMaxNodelistFiles = 256;

struct NodeNameRecord {
  uint32_t LineOffset = 0;   // below kMaxLineOffset
  uint8_t FileNo = 0;
  FidoAddr Addr;
  std::string SysopName;     // index form, at most kNodeNameMax when read back

  uint32_t LineRef() const { return LineOffset | (static_cast<uint32_t>(FileNo) << 24); }
};

// Appends the 47 bytes of a record; a longer name is cut to kNodeNameMax.
void WriteNodeNameRecord(ByteWriter& w, const NodeNameRecord& r);
// Reads a record from exactly kNodeNameRecordSize bytes; nullopt when the span is not
// that long or the length byte is above kNodeNameMax (a damaged index).
std::optional<NodeNameRecord> ReadNodeNameRecord(std::span<const uint8_t> bytes);

// The address order of velmora.nca as one number: zone, net, node, point from the
// most significant 16 bits down.
inline uint64_t AddrOrderKey(const FidoAddr& a) {
  return (static_cast<uint64_t>(a.zone) << 48) | (static_cast<uint64_t>(a.net) << 32) |
         (static_cast<uint64_t>(a.node) << 16) | a.point;
}

// One line of velmora.ncl, CR LF included.
std::string NodeFileLine(std::string_view name, uint32_t packed_time);
// The name and the stored time of one line (its line end already removed): the text
// before the first blank and the number after it.
struct NodeFileEntry {
  std::string Name;
  uint32_t Time = 0;
};
NodeFileEntry ParseNodeFileLine(std::string_view line);

}  // namespace velmora
