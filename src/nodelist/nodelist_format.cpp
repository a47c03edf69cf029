// The records of the nodelist index files; see nodelist_format.h.
#include "nodelist/nodelist_format.h"

#include "core/strutil.h"

namespace velmora {

void WriteNodeNameRecord(ByteWriter& w, const NodeNameRecord& r) {
  const uint32_t ref = r.LineRef();
  // The three offset bytes and then FileNo give the same four bytes as LineRef in little-endian
  // order, which lets the reader take them back as one U32. The cast after the shift drops the
  // FileNo bits: offset 0x012345 in file 2 is stored as 45 23 01 02.
  w.U16(static_cast<uint16_t>(ref));
  w.U8(static_cast<uint8_t>(ref >> 16));
  w.U8(r.FileNo);
  WriteFidoAddr(w, r.Addr);
  const size_t len = r.SysopName.size() < kNodeNameMax ? r.SysopName.size() : kNodeNameMax;
  w.U8(static_cast<uint8_t>(len));
  w.Fixed(std::string_view(r.SysopName).substr(0, len), kNodeNameMax);
}

std::optional<NodeNameRecord> ReadNodeNameRecord(std::span<const uint8_t> bytes) {
  if (bytes.size() != kNodeNameRecordSize) return std::nullopt;
  ByteReader r(bytes);
  NodeNameRecord rec;
  const uint32_t ref = r.U32();
  rec.LineOffset = ref & (kMaxLineOffset - 1);
  rec.FileNo = static_cast<uint8_t>(ref >> 24);
  rec.Addr = ReadFidoAddr(r);
  const uint8_t len = r.U8();
  // Checked before the name is taken, so a damaged length byte cannot ask for more than the field
  // holds.
  if (len > kNodeNameMax) return std::nullopt;
  rec.SysopName = r.Bytes(len);
  if (!r.ok()) return std::nullopt;
  return rec;
}

std::string NodeFileLine(std::string_view name, uint32_t packed_time) {
  // The cast makes times with the top bit set negative, and ParseNodeFileLine casts back to the
  // same 32 bits: 0x80000000 is written as -2147483648.
  return std::string(name) + " " + IntToStr(static_cast<int32_t>(packed_time)) + "\r\n";
}

NodeFileEntry ParseNodeFileLine(std::string_view line) {
  NodeFileEntry e;
  const size_t blank = line.find(' ');
  e.Name = std::string(line.substr(0, blank));
  if (blank != std::string_view::npos) {
    e.Time = static_cast<uint32_t>(StrToNum(line.substr(blank + 1)));
  }
  return e;
}

}  // namespace velmora
