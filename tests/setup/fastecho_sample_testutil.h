// A fastecho.cfg written byte by byte from the published layout: header fields,
// extension blocks 7 and 12 and one to skip, node records, area records with their bit
// fields. Shared by the import tests and the fuzz seed corpus.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace velmora::testutil {

class Image {
 public:
  explicit Image(size_t size) : b_(size, 0) {}
  void U8(size_t off, uint8_t v) { b_.at(off) = v; }
  void U16(size_t off, uint16_t v) {
    U8(off, static_cast<uint8_t>(v));
    U8(off + 1, static_cast<uint8_t>(v >> 8));
  }
  void U32(size_t off, uint32_t v) {
    U16(off, static_cast<uint16_t>(v));
    U16(off + 2, static_cast<uint16_t>(v >> 16));
  }
  void Text(size_t off, const std::string& s) {
    for (size_t i = 0; i < s.size(); ++i) U8(off + i, static_cast<uint8_t>(s[i]));
  }
  void Append(const Image& other) { b_.insert(b_.end(), other.b_.begin(), other.b_.end()); }
  std::vector<uint8_t>& bytes() { return b_; }

 private:
  std::vector<uint8_t> b_;
};

// One extension block: type, data length, data.
inline Image Block(uint16_t type, const Image& data) {
  Image head(6);
  head.U16(0, type);
  Image copy = data;
  head.U32(2, static_cast<uint32_t>(copy.bytes().size()));
  head.Append(copy);
  return head;
}

struct AreaRecord {
  std::string tag;
  uint16_t board;
  uint16_t akaAndGroup;   // bits 0-6 address record, 8-15 group number
  uint16_t typeAndKind;   // bits 0-3 base type, 4-7 kind
  std::string path, description;
};

inline Image Area(const AreaRecord& a) {
  Image r(190);
  r.Text(0, a.tag);
  r.U16(52, a.board);
  r.U16(60, a.akaAndGroup);
  r.U16(62, a.typeAndKind);
  r.Text(82, a.path);
  r.Text(138, a.description);
  return r;
}

inline std::vector<uint8_t> SampleConfig() {
  Image skipped(4);
  skipped.U32(0, 0xFFFFFFFF);
  Image names(2 * 36);
  names.Text(0, "Local areas");
  names.Text(36, "FidoNet");
  Image addresses(3 * 42);
  for (int i = 0; i < 4; ++i) addresses.U16(2 * i, std::array<uint16_t, 4>{2, 5020, 9999, 99}[i]);
  // record 1 stays 0:0/0 (an unused record)
  for (int i = 0; i < 4; ++i) addresses.U16(84 + 2 * i, std::array<uint16_t, 4>{2, 5020, 9999, 0}[i]);
  Image blocks(0);
  blocks.Append(Block(5, skipped));
  blocks.Append(Block(12, names));
  blocks.Append(Block(7, addresses));

  Image file(4644);
  file.U16(6, 2);                                  // node records
  file.U16(8, 5);                                  // area records
  file.Text(12, "C:\\FE\\NETMAIL");
  file.Text(68, "C:\\FE\\HUDSON  ");               // trailing blanks are dropped
  file.U8(3250, 3);                                // address records
  file.Text(3256, "Ivan Durak");
  file.U8(3816, 2);                                // group names
  file.U16(4638, 30);                              // node record size
  file.U32(4640, static_cast<uint32_t>(blocks.bytes().size()));
  file.Append(blocks);
  Image nodes(2 * 30);
  for (size_t i = 0; i < 60; ++i) nodes.U8(i, 0xEE);
  file.Append(nodes);
  file.Append(Area({"HUDSON.ECHO", 5, 0x0000, 0x00, "ignored", "Hudson area"}));
  file.Append(Area({"JAM.ECHO", 0, (27 << 8) | 2, 0x03, "C:\\FE\\JAM\\ECHO", ""}));
  file.Append(Area({"PASS.THRU", 0, 0, 0x07, "C:\\FE\\PASS", "pass"}));
  file.Append(Area({"LOCAL.SQ", 0, (2 << 8) | 1, 0x22, "/m/local", "Local squish"}));
  file.Append(Area({"BADMSGS", 0, 0, 0x31, "C:\\FE\\BAD", "Bad"}));
  return file.bytes();
}

}  // namespace velmora::testutil
